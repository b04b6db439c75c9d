/*
 * Builds the text of a conversion object in memory, so a test can choose the fields and mappings
 * and write the result into a scratch directory. cvo_text puts out the header and field lines
 * first, then the tables, each made by table_text, which fills a trie from a mapping list and
 * prints its entries through write_value. The shifted table follows the initial one and is present
 * only for a stateful source.
 */
#include "locale/tests/cvo_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "locale/trie.h"
#include "locale/trie_write.h"

namespace {

// The low three bits of the entry byte say how many target bytes follow, capped at value_size - 1
// to stay inside the value. Entry 0x11 with target 0x82 prints "1182"; entry 0 prints just "00".
int write_value(FILE *stream, const void *value, uint32_t value_size) {
  const auto *bytes = static_cast<const uint8_t *>(value);
  uint32_t count = bytes[0] & 7;
  if (count > value_size - 1) count = value_size - 1;
  fprintf(stream, "%02x", bytes[0]);
  for (uint32_t i = 1; i <= count; i++) fprintf(stream, "%02x", bytes[i]);
  return 0;
}

// The length is hex without padding and each byte takes two digits: the single byte 0x0E gives
// "10e", an empty string "0".
std::string sequence(const std::string &bytes) {
  char buf[16];
  std::string out;
  snprintf(buf, sizeof buf, "%zx", bytes.size());
  out += buf;
  for (unsigned char b : bytes) {
    snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

std::string table_text(const std::vector<CvoMapping> &mappings, int target_max, bool shared) {
  ByteTrie *trie = gl_trie_create(static_cast<uint32_t>(target_max) + 1, TRIE_MARK_ENDS, nullptr);
  for (const CvoMapping &m : mappings) {
    // The bytes after the entry start as zero, so a short target is zero-filled. A target must fit
    // in the seven bytes left.
    uint8_t value[8] = {m.entry};
    memcpy(value + 1, m.target.data(), m.target.size());
    if (gl_trie_insert(trie, reinterpret_cast<const uint8_t *>(m.source.data()),
                       static_cast<int32_t>(m.source.size()), value) != 0) {
      throw std::runtime_error("bad mapping");
    }
  }
  char *text = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  gl_trie_write(f, trie, shared, write_value);
  // Closing the stream completes text and size, so it must come before they are read; the buffer
  // is then ours to free.
  fclose(f);
  std::string out(text, size);
  free(text);
  gl_trie_free(trie);
  return out;
}

}  // namespace

std::string cvo_text(const CvoFields &fields, const std::vector<CvoMapping> &initial,
                     const std::vector<CvoMapping> &shifted) {
  std::string text = fields.first_line + "\n" + fields.version_line + "\n";
  text += "HEADER_LINES=" + std::to_string(fields.header_lines) + "\n";
  // header_lines counts the three lines already written, so 5 adds IGNORED=3 and IGNORED=4.
  for (int i = 3; i < fields.header_lines; i++) text += "IGNORED=" + std::to_string(i) + "\n";
  text +=
      std::to_string(fields.source_stateful) + " " + std::to_string(fields.target_stateful) + "\n";
  text += sequence(fields.shift_out) + sequence(fields.shift_in) + "00\n";
  char line[128];
  snprintf(line, sizeof line, "%d %d 0 0 %d %d %d\n%.3f\n", fields.target_min, fields.target_max,
           fields.source_min, fields.source_max, fields.no_single_byte_table, fields.factor);
  text += line;
  bool shared = fields.source_max > 1;
  text += table_text(initial, fields.target_max, shared);
  if (fields.source_stateful) text += table_text(shifted, fields.target_max, shared);
  return text;
}

std::string cvo_temp_dir() {
  const char *base = getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/locconv.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp");
  return buf.data();
}

void cvo_write_file(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write " + path);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::vector<CvoMapping> cvo_latin1_to_437() {
  std::vector<CvoMapping> m;
  // The 0x08 bit leaves the count in the low bits alone: the entry is 0x19 with one target byte.
  m.push_back(
      {std::string(1, '\0'), static_cast<uint8_t>(cvo_mapped(1) | 0x08), std::string(1, '\0')});
  m.push_back({" ", cvo_mapped(1), " "});
  for (char c = 'A'; c <= 'Z'; c++)
    m.push_back({std::string(1, c), cvo_mapped(1), std::string(1, c)});
  for (char c = 'a'; c <= 'z'; c++)
    m.push_back({std::string(1, c), cvo_mapped(1), std::string(1, c)});
  m.push_back({"\xE9", cvo_mapped(1), "\x82"});
  m.push_back({"\xFF", 0, ""});
  return m;
}

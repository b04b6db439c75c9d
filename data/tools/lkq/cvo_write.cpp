// Conversion objects. Every character of the source gets an entry, so that
// a character without a target is told from bytes that are no character;
// a stateful source has its shift bytes as entries of both tables.
#include "data/tools/lkq/cvo_write.h"

#include <algorithm>

#include "locale/trie.h"
#include "locale/trie_write.h"

namespace lkq {

namespace {

// Writes the conversion from one code set to another as a text object with a header and one or two
// tries. cvo_write first has fill_tables encode the source characters into tries held in memory,
// so a failure there leaves the stream untouched; only then come the header, the lengths, the
// factor and the tries. A stateful source uses one trie per shift state. Tables owns both, and its
// destructor frees them on each return path.
struct Tables {
  ByteTrie *initial = nullptr, *shifted = nullptr;
  ~Tables() {
    gl_trie_free(initial);
    gl_trie_free(shifted);
  }
};

bool insert(ByteTrie *trie, const std::string &key, const uint8_t *value) {
  return gl_trie_insert(trie, reinterpret_cast<const uint8_t *>(key.data()),
                        static_cast<int32_t>(key.size()), value) == 0;
}

// The length in hex and then the bytes: a single 0E gives "10e", and an empty sequence gives "0".
void write_sequence(FILE *stream, const std::string &bytes) {
  std::fprintf(stream, "%zx", bytes.size());
  for (unsigned char b : bytes) std::fprintf(stream, "%02x", b);
}

// Fills the tables; `factor` receives the largest output per input byte,
// shift sequences included.
bool fill_tables(const Codeset &source, Codeset &target, Tables &tables, double &factor,
                 std::string &error) {
  // One flag byte in front of the longest target character.
  uint32_t value_size = static_cast<uint32_t>(target.max_len) + 1;
  int32_t flags = TRIE_MARK_ENDS;
  tables.initial = gl_trie_create(value_size, flags, nullptr);
  tables.shifted = source.shift_out.empty() ? nullptr : gl_trie_create(value_size, flags, nullptr);
  if (!tables.initial || (!source.shift_out.empty() && !tables.shifted)) {
    error = "out of memory";
    return false;
  }
  uint8_t shift[8] = {CVO_SHIFT};
  if (tables.shifted && (!insert(tables.initial, source.shift_out, shift) ||
                         !insert(tables.shifted, source.shift_in, shift))) {
    error = source.name + ": a shift byte is also a character";
    return false;
  }
  size_t framing = target.shift_out.size() + target.shift_in.size();
  // Starting at 1.0 keeps the factor from falling below one when the target is shorter.
  factor = 1.0;
  for (const CodesetChar &c : source.chars) {
    // Stays all zero when the target has no such character, and is still inserted.
    uint8_t value[8] = {0};
    CodesetChar to;
    if (codeset_encode(target, c.code, to) && static_cast<int>(to.bytes.size()) <= target.max_len) {
      value[0] =
          static_cast<uint8_t>(CVO_MAPPED | to.bytes.size() | (c.code == 0 ? CVO_TERMINATOR : 0) |
                               (to.shifted ? CVO_SHIFTED : 0) | (to.inexact ? CVO_INEXACT : 0));
      std::copy(to.bytes.begin(), to.bytes.end(), value + 1);
      // Counts the worst case, a shifted character alone between its shifts: two bytes with
      // one-byte shifts make 4, which for a two-byte source character is a factor of 2.
      double out = double(to.bytes.size() + (to.shifted ? framing : 0));
      factor = std::max(factor, out / double(c.bytes.size()));
    }
    // Each shift state has its own trie, so the same bytes may be a character in both.
    if (!insert(c.shifted ? tables.shifted : tables.initial, c.bytes, value)) {
      error = source.name + ": a character is a prefix of another";
      return false;
    }
  }
  return true;
}

}  // namespace

int cvo_write_value(FILE *stream, const void *value, uint32_t value_size) {
  const uint8_t *bytes = static_cast<const uint8_t *>(value);
  // Only the used bytes are written, not the full value_size; an unmapped entry is just "00".
  uint32_t count = std::min<uint32_t>(bytes[0] & CVO_COUNT, value_size - 1);
  if (std::fprintf(stream, "%02x", bytes[0]) < 0) return -1;
  for (uint32_t i = 1; i <= count; i++)
    if (std::fprintf(stream, "%02x", bytes[i]) < 0) return -1;
  return 0;
}

bool cvo_write(FILE *stream, const Codeset &source, Codeset &target, const std::string &origin,
               std::string &error) {
  Tables tables;
  double factor;
  if (!fill_tables(source, target, tables, factor, error)) return false;
  // HEADER_LINES counts the four name=value lines, its own included, so it must change with them.
  std::fprintf(stream, "FILE_TYPE=codeset_conversion_object\nCOMPILER_VERSION=9\n");
  std::fprintf(stream, "HEADER_LINES=4\nSOURCE=%s\n", origin.c_str());
  std::fprintf(stream, "%d %d\n", !source.shift_out.empty(), !target.shift_out.empty());
  // target shift-out and shift-in, then two sequences no run reads
  write_sequence(stream, target.shift_out);
  write_sequence(stream, target.shift_in);
  std::fprintf(stream, "00\n");
  // lengths; 0 asks the loader for the direct table of single-byte pairs
  std::fprintf(stream, "%d %d 0 0 %d %d 0\n", target.min_len, target.max_len, source.min_len,
               source.max_len);
  std::fprintf(stream, "%.3f\n", factor);
  int shared = source.max_len > 1;
  if (gl_trie_write(stream, tables.initial, shared, cvo_write_value) != 0 ||
      (tables.shifted && gl_trie_write(stream, tables.shifted, shared, cvo_write_value) != 0)) {
    error = "the tables cannot be written";
    return false;
  }
  // Failures of the earlier fprintf calls show up here, through the flush and the stream's error
  // flag.
  if (std::fflush(stream) != 0 || std::ferror(stream)) {
    error = "write failed";
    return false;
  }
  return true;
}

}  // namespace lkq

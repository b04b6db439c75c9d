// Reads the charmaps of the system's locale sources (the format of the
// localedef(1) input): a header of <keyword> value lines, the CHARMAP
// section of "<name> bytes comment" lines or "<a>..<b> bytes" ranges, and
// the WIDTH section.
#include "data/tools/lkq/charmap.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace lkq {

namespace {

// The state of one parse. The comment and escape characters keep their defaults until a header
// line changes them, which takes effect from the next line. fail returns false so that callers can
// return its result directly.
struct CharmapParse {
  Charmap &map;
  std::string where;
  int line_number = 0;
  char comment = '%';
  char escape = '\\';
  std::string &error;

  bool fail(const std::string &what) {
    error = where + ":" + std::to_string(line_number) + ": " + what;
    return false;
  }
};

std::string trim(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// One "<name>" at `pos`; leaves pos after the '>'.
bool take_name(const std::string &line, size_t &pos, std::string &name) {
  if (pos >= line.size() || line[pos] != '<') return false;
  size_t end = line.find('>', pos);
  if (end == std::string::npos) return false;
  name = line.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return true;
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The byte sequence "/xNN/dNNN/NNN..." at pos (escape char given).
bool take_bytes(const std::string &line, size_t &pos, char escape, std::string &bytes) {
  bytes.clear();
  while (pos < line.size() && line[pos] == escape) {
    size_t p = pos + 1;
    // Without a letter the digits are octal: with / as the escape character, /x41, /d65 and /101
    // each give the byte 65.
    int base = 8, max_digits = 3;
    if (p < line.size() && line[p] == 'x')
      base = 16, max_digits = 2, p++;
    else if (p < line.size() && line[p] == 'd')
      base = 10, max_digits = 3, p++;
    int value = 0, digits = 0;
    while (digits < max_digits && p < line.size() && digit_value(line[p], base) >= 0) {
      value = value * base + digit_value(line[p], base);
      p++, digits++;
    }
    // Three decimal or octal digits can exceed a byte: /d256 and /400 are refused.
    if (digits == 0 || value > 255) return false;
    bytes.push_back(static_cast<char>(value));
    pos = p;
  }
  return !bytes.empty();
}

// The bytes after `bytes` as one big-endian number (carry into the
// earlier bytes), as ranges step their byte sequences.
std::string next_bytes(std::string bytes) {
  // Works from the last byte back: 81 FF becomes 82 00, since FF wraps to 00 and the loop goes on,
  // while any other byte stops it. The length stays the same, so FF FF wraps to 00 00.
  for (size_t i = bytes.size(); i-- > 0;) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    bytes[i] = static_cast<char>(b + 1);
    if (b != 0xFF) break;
  }
  return bytes;
}

// emplace leaves an existing key alone, so the first line wins in both maps when a code point or a
// byte sequence repeats; entries keeps them all.
void add_entry(Charmap &map, uint32_t code, const std::string &bytes) {
  map.entries.push_back({code, bytes});
  map.bytes_of.emplace(code, bytes);
  map.code_of.emplace(bytes, code);
}

bool parse_header_line(CharmapParse &p, const std::string &line) {
  size_t pos = 0;
  std::string key;
  if (!take_name(line, pos, key)) return p.fail("expected a <keyword> line");
  std::string value = trim(line.substr(pos));
  if (key == "code_set_name")
    p.map.name = value;
  else if (key == "comment_char" && !value.empty())
    p.comment = value[0];
  else if (key == "escape_char" && !value.empty())
    p.escape = value[0];
  return true;
}

// Adds one character or a range. For U0041 to U0043 with the bytes /x41, the loop pairs 41, 42 and
// 43 with the three code points. The bytes are checked before the name, so a malformed sequence
// fails even on a line whose name would be skipped.
bool parse_charmap_line(CharmapParse &p, const std::string &line) {
  size_t pos = 0;
  std::string first, last;
  if (!take_name(line, pos, first)) return p.fail("expected <name>");
  bool range = line.compare(pos, 2, "..") == 0;
  if (range) {
    pos += line.compare(pos, 3, "...") == 0 ? 3 : 2;
    if (!take_name(line, pos, last)) return p.fail("expected the <name> that ends the range");
  }
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) pos++;
  std::string bytes;
  // charmap_read_text relies on this limit of four bytes: it starts its search for the shortest
  // length at 4.
  if (!take_bytes(line, pos, p.escape, bytes) || bytes.size() > 4)
    return p.fail("malformed byte sequence");
  uint32_t code = 0, end = 0;
  // Names other than <Uxxxx> have no code point: the generator cannot use them.
  if (!unicode_name_code(first, code)) return true;
  if (!range) {
    add_entry(p.map, code, bytes);
    return true;
  }
  if (!unicode_name_code(last, end) || end < code) return p.fail("malformed range");
  for (;; code++, bytes = next_bytes(bytes)) {
    add_entry(p.map, code, bytes);
    if (code == end) break;
  }
  return true;
}

// Turns the code points of a width rule into byte sequences, because charmap_width compares bytes.
// The lookup in bytes_of finds only characters already read, so CHARMAP has to come before WIDTH;
// a rule with an end that the charmap lacks is dropped without an error. The width must be digits
// alone, so text after it fails.
bool parse_width_line(CharmapParse &p, const std::string &line) {
  size_t pos = 0;
  std::string first, last;
  if (!take_name(line, pos, first)) return p.fail("expected <name> in WIDTH");
  last = first;
  if (line.compare(pos, 2, "..") == 0) {
    pos += line.compare(pos, 3, "...") == 0 ? 3 : 2;
    if (!take_name(line, pos, last)) return p.fail("expected the <name> that ends the range");
  }
  std::string rest = trim(line.substr(pos));
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos)
    return p.fail("expected a width");
  uint32_t a = 0, b = 0;
  if (!unicode_name_code(first, a) || !unicode_name_code(last, b)) return true;
  auto from = p.map.bytes_of.find(a), to = p.map.bytes_of.find(b);
  if (from == p.map.bytes_of.end() || to == p.map.bytes_of.end()) return true;
  p.map.widths.push_back({from->second, to->second, std::atoi(rest.c_str())});
  return true;
}

}  // namespace

// Five characters are U and four hex digits, nine are U and eight, which just fill the uint32_t;
// U20AC gives 8364. A value above 10FFFF returns false although code has been set by then.
bool unicode_name_code(const std::string &name, uint32_t &code) {
  if ((name.size() != 5 && name.size() != 9) || name[0] != 'U') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < name.size(); i++) {
    int d = digit_value(name[i], 16);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  code = value;
  return value <= 0x10FFFF;
}

bool read_whole_file(const std::string &path, std::string &out) {
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files unchanged too
  if (!file) return false;
  out.clear();
  char buffer[65536];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, got);
  // gzread returns 0 at the end of the data and -1 on an error, in which case out keeps the part
  // read so far.
  bool ok = got == 0;
  gzclose(file);
  return ok;
}

bool charmap_read_text(const std::string &text, const std::string &where, Charmap &out,
                       std::string &error) {
  out = Charmap{};
  CharmapParse p{out, where, 0, '%', '\\', error};
  // Marker lines switch the section and are used up by the chain below, so the line parsers do not
  // see them. Lines that follow an END marker, in BETWEEN, are ignored until the next marker.
  enum { HEADER, BODY, BETWEEN, WIDTH } section = HEADER;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    p.line_number++;
    std::string line = trim(raw);
    if (line.empty() || line[0] == p.comment) continue;
    if (line == "CHARMAP")
      section = BODY;
    else if (line == "END CHARMAP")
      section = BETWEEN;
    else if (line == "WIDTH")
      section = WIDTH;
    else if (line == "END WIDTH")
      section = BETWEEN;
    else if (line.compare(0, 13, "WIDTH_DEFAULT") == 0)
      out.default_width = std::atoi(line.c_str() + 13);
    else if (section == HEADER && !parse_header_line(p, line))
      return false;
    else if (section == BODY && !parse_charmap_line(p, line))
      return false;
    else if (section == WIDTH && !parse_width_line(p, line))
      return false;
  }
  // Also reached when the section was there but none of its names had a code point.
  if (out.entries.empty()) return p.fail("no CHARMAP section");
  // the lengths the characters have, whatever the header says
  out.mb_cur_min = 4, out.mb_cur_max = 1;
  for (const CharmapEntry &entry : out.entries) {
    out.mb_cur_min = std::min(out.mb_cur_min, static_cast<int>(entry.bytes.size()));
    out.mb_cur_max = std::max(out.mb_cur_max, static_cast<int>(entry.bytes.size()));
  }
  return true;
}

bool charmap_read_file(const std::string &path, Charmap &out, std::string &error) {
  std::string text;
  if (!read_whole_file(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  return charmap_read_text(text, path, out, error);
}

int charmap_width(const Charmap &map, const std::string &bytes) {
  // std::string compares as unsigned bytes, the code set's own order.
  for (const WidthRule &rule : map.widths) {
    // A string that is a prefix of another sorts before it, so sequences of different lengths
    // compare too: the single byte 82 lies between 81 40 and 83 40.
    if (rule.from <= bytes && bytes <= rule.to) return rule.width;
  }
  return map.default_width;
}

}  // namespace lkq

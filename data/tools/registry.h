// What the data build tools share: failing with a message, whole-file
// reads and writes, byte writers and a bounds-checked reader for built
// files, and the message registry (data/messages.txt): its parsing, the
// registry form of a text, and the three core message sections that both
// coremsgs.dat and cmds.dat carry.
//
// Header-only and standalone, like the tools: it uses no code of the
// program. Each tool sets tool::name before anything can fail.
#ifndef VORLA_DATA_TOOLS_REGISTRY_H
#define VORLA_DATA_TOOLS_REGISTRY_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tool {

// Prefix of every failure message: the running tool's name.
inline std::string name = "tool";

[[noreturn]] inline void fail(const std::string &what) {
  std::cerr << name << ": " << what << "\n";
  std::exit(1);
}

inline std::string where(const std::string &file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

// Files

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("cannot write " + path);
}

// Byte writers

inline void put_be16(std::string &out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xff);
  out += static_cast<char>(v & 0xff);
}

inline void put_le16(std::string &out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

inline void put_le32(std::string &out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

inline void put_pstr(std::string &out, const std::string &text) {
  out += static_cast<char>(text.size());
  out += text;
}

// Bounds-checked reader over a built file: running past the end fails.
struct Reader {
  const std::string &bytes;
  size_t at = 0;
  void need(size_t n) const {
    if (bytes.size() - at < n) fail("the file ends early at byte " + std::to_string(at));
  }
  unsigned byte() {
    need(1);
    return static_cast<unsigned char>(bytes[at++]);
  }
  unsigned be16() {
    unsigned hi = byte();
    return hi << 8 | byte();
  }
  unsigned le16() {
    unsigned lo = byte();
    return lo | byte() << 8;
  }
  uint32_t le32() {
    uint32_t lo = le16();
    return lo | static_cast<uint32_t>(le16()) << 16;
  }
  std::string take(size_t n) {
    need(n);
    std::string out = bytes.substr(at, n);
    at += n;
    return out;
  }
};

// Texts

// Longest text a LenString holds.
constexpr size_t MAX_TEXT = 255;

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns the registry form of a text into its bytes: an enclosing pair of
// double quotes is dropped, escapes are resolved, and UTF-8 characters up
// to U+00FF become single bytes (the internal character set is 8-bit).
inline std::string decode_text(std::string raw, const std::string &at) {
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
    raw = raw.substr(1, raw.size() - 2);
  std::string out;
  for (size_t k = 0; k < raw.size(); k++) {
    unsigned char c = static_cast<unsigned char>(raw[k]);
    if (c == '\\') {
      if (++k >= raw.size()) fail(at + "a backslash ends the text");
      switch (raw[k]) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case 'x': {
          int hi = k + 1 < raw.size() ? hex_value(raw[k + 1]) : -1;
          int lo = k + 2 < raw.size() ? hex_value(raw[k + 2]) : -1;
          if (hi < 0 || lo < 0) fail(at + "\\x needs two hexadecimal digits");
          out += static_cast<char>(hi * 16 + lo);
          k += 2;
          break;
        }
        default:
          fail(at + "unknown escape \\" + std::string(1, raw[k]));
      }
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xe0) == 0xc0 && k + 1 < raw.size() &&
               (static_cast<unsigned char>(raw[k + 1]) & 0xc0) == 0x80) {
      unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(raw[k + 1]) & 0x3fu);
      if (code > 0xff) fail(at + "a character beyond U+00FF (write it as \\xHH)");
      out += static_cast<char>(code);
      k++;
    } else {
      fail(at + "a byte that is not ASCII or a UTF-8 character up to U+00FF");
    }
  }
  if (out.size() > MAX_TEXT) fail(at + "text longer than 255 bytes");
  return out;
}

// The registry form of a text: escapes for everything but printable ASCII,
// quotes where blanks at either end (or a quote pair) would be lost.
inline std::string encode_text(const std::string &text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  bool quote = text.empty() || text.front() == ' ' || text.back() == ' ' ||
               (text.size() >= 2 && text.front() == '"' && text.back() == '"');
  return quote ? "\"" + out + "\"" : out;
}

// The message registry

// Message-file numbers are signed 16-bit.
constexpr long MAX_UI_NUMBER = 32767;
constexpr long MAX_CORE_NUMBER = 65535;
// Every section of the core table is counted and addressed in 16 bits.
constexpr size_t MAX_SECTION = 65535;

struct Message {
  std::string text;   // bytes of the internal character set
  int line;           // where the registry gives it
  std::string ident;  // the constant the code names it by; may be empty
};

using Table = std::map<long, Message>;

// The optional IDENT field at `at_field`: a word that starts ERR_ or MSG_
// and holds upper-case letters, digits and underscores. Moves `at_field`
// past it and the blanks after it; empty when the field is absent.
inline std::string registry_ident(const std::string &line, size_t &at_field,
                                  const std::string &at) {
  if (at_field == std::string::npos ||
      (line.compare(at_field, 4, "ERR_") != 0 && line.compare(at_field, 4, "MSG_") != 0))
    return "";
  size_t end = line.find_first_of(" \t", at_field);
  std::string ident = line.substr(at_field, end == std::string::npos ? end : end - at_field);
  if (ident.size() == 4 ||
      ident.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
    fail(at + "IDENT " + ident + " must be ERR_ or MSG_ and upper-case letters, digits or _");
  at_field = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
  return ident;
}

// Reads the registry into the core and ui tables.
inline void read_registry(const std::string &path, Table &core, Table &ui) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    std::string at = where(path, line_no);
    size_t num_end = line.find_first_not_of("0123456789", p);
    if (num_end == p || num_end - p > 5) fail(at + "a line must start with a message number");
    long number = std::strtol(line.substr(p, num_end - p).c_str(), nullptr, 10);
    size_t file_start = line.find_first_not_of(" \t", num_end);
    if (file_start == num_end || file_start == std::string::npos)
      fail(at + "expected: NUMBER [IDENT] FILE TEXT");
    std::string ident = registry_ident(line, file_start, at);
    if (file_start == std::string::npos) fail(at + "expected: NUMBER [IDENT] FILE TEXT");
    size_t file_end = line.find_first_of(" \t", file_start);
    std::string file = line.substr(
        file_start, file_end == std::string::npos ? std::string::npos : file_end - file_start);
    Table *table = file == "core" ? &core : file == "ui" ? &ui : nullptr;
    if (!table) fail(at + "FILE must be core or ui, not '" + file + "'");
    long limit = table == &ui ? MAX_UI_NUMBER : MAX_CORE_NUMBER;
    if (number < 1 || number > limit)
      fail(at + "number " + std::to_string(number) + " outside 1.." + std::to_string(limit));
    std::string raw;
    if (file_end != std::string::npos) {
      size_t text_start = line.find_first_not_of(" \t", file_end);
      if (text_start != std::string::npos) raw = line.substr(text_start);
    }
    auto [it, added] = table->emplace(number, Message{decode_text(raw, at), line_no, ident});
    if (!added)
      fail(at + file + " message " + std::to_string(number) + " already given on line " +
           std::to_string(it->second.line));
  }
}

// The core message sections: per hundred of numbers the index of its first
// text, per text its offset in the pool (0 = no text, message 1 excepted),
// and the pool of LenStrings.
struct CoreSections {
  std::vector<unsigned> hundreds;
  std::vector<unsigned> offsets;
  std::string pool;
};

inline CoreSections build_core_sections(const Table &core) {
  long highest = core.empty() ? 0 : core.rbegin()->first;
  size_t hundred_count = static_cast<size_t>(highest / 100 + 1);
  CoreSections s;
  s.hundreds.resize(hundred_count);
  std::map<std::string, size_t> placed;  // text -> pool offset, to share equal texts
  // Offset 0 stands for "no text" except for message 1: without message 1
  // the pool starts with an unused empty text.
  if (!core.count(1)) s.pool += '\0';
  for (size_t h = 0; h < hundred_count; h++) {
    // An empty hundred points where the next texts start, so a lookup in it
    // lands at or beyond the next hundred's first text and finds nothing.
    // Hundred 0 always has slot 0, so no other hundred starts at index 0.
    s.hundreds[h] = static_cast<unsigned>(s.offsets.size());
    auto first = core.lower_bound(static_cast<long>(h * 100));
    auto end = core.lower_bound(static_cast<long>(h * 100 + 100));
    if (first == end && h > 0) continue;
    long top = first == end ? 0 : std::prev(end)->first % 100;
    for (long m = 0; m <= top; m++) {
      auto found = core.find(static_cast<long>(h * 100) + m);
      if (found == core.end()) {
        s.offsets.push_back(0);
        continue;
      }
      const std::string &text = found->second.text;
      auto same = placed.find(text);
      if (same != placed.end() && same->second != 0) {
        s.offsets.push_back(static_cast<unsigned>(same->second));
        continue;
      }
      if (s.pool.size() > MAX_SECTION)
        fail("the core texts exceed the 64 KB that 16-bit offsets address");
      placed.emplace(text, s.pool.size());
      s.offsets.push_back(static_cast<unsigned>(s.pool.size()));
      put_pstr(s.pool, text);
    }
  }
  if (s.pool.size() > MAX_SECTION || s.offsets.size() > MAX_SECTION)
    fail("the core texts exceed the 64 KB of the core sections");
  return s;
}

// Prints every number the program's lookup answers with a text as a
// registry line.
inline void print_core_messages(const CoreSections &s) {
  size_t hundred_count = s.hundreds.size(), text_count = s.offsets.size();
  size_t pool_size = s.pool.size();
  for (unsigned h = 0; h < hundred_count; h++) {
    unsigned end = static_cast<unsigned>(text_count);
    for (unsigned j = h + 1; j < hundred_count; j++)
      if (s.hundreds[j] != 0) {
        end = s.hundreds[j];
        break;
      }
    for (unsigned m = 0; m < 100; m++) {
      unsigned n = h * 100 + m, i = s.hundreds[h] + m;
      if (n == 0 || i >= text_count || i >= end) continue;
      unsigned offset = s.offsets[i];
      // Offset 0 without message 1 is the pool's unused leading text.
      if (offset == 0 && (n != 1 || pool_size == 0 || s.pool[0] == 0)) continue;
      if (offset >= pool_size ||
          offset + 1 + static_cast<unsigned char>(s.pool[offset]) > pool_size)
        fail("text of message " + std::to_string(n) + " lies outside the pool");
      unsigned len = static_cast<unsigned char>(s.pool[offset]);
      std::cout << n << " core " << encode_text(s.pool.substr(offset + 1, len)) << "\n";
    }
  }
}

}  // namespace tool

#endif

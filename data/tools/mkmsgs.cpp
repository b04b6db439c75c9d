// mkmsgs: builds the program's message files from the message registry.
//
//   mkmsgs MESSAGES.txt CHARSET.txt MSGS.dat COREMSGS.dat
//       reads the registry (format in its header) and the character-set id
//       (the "id <decimal>" line of CHARSET.txt) and writes
//       - MSGS.dat, the message file of the `ui` texts (big-endian): the
//         character-set id (32 bits), the range count (16 bits), then per
//         range its first and last number (16 bits each) and one LenString
//         per number; runs of numbers with gaps of at most MAX_FILLED_GAP
//         share a range, the missing numbers holding empty texts;
//       - COREMSGS.dat, the core message sections of the `core` texts as
//         the commands file carries them (little-endian): three 16-bit
//         words (the element counts of sections 86 and 87, the byte size of
//         section 88), then section 86 (per hundred of numbers the index of
//         its first text), section 87 (per text its offset in the pool,
//         0 = no text, message 1 excepted) and section 88 (the pool).
//   mkmsgs --dump-ui MSGS.dat
//   mkmsgs --dump-core COREMSGS.dat
//       print a built file back as registry lines.
//
// Standalone: it uses no code of the program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Longest text a LenString holds.
constexpr size_t MAX_TEXT = 255;
// A gap of up to this many missing numbers is filled with empty texts
// rather than starting a new range (whose header takes 4 bytes).
constexpr int MAX_FILLED_GAP = 3;
// Message-file numbers are signed 16-bit.
constexpr long MAX_UI_NUMBER = 32767;
constexpr long MAX_CORE_NUMBER = 65535;
// Every section of the core table is counted and addressed in 16 bits.
constexpr size_t MAX_SECTION = 65535;

struct Message {
  std::string text;  // bytes of the internal character set
  int line;          // where the registry gives it
};

using Table = std::map<long, Message>;

[[noreturn]] void fail(const std::string &what) {
  std::cerr << "mkmsgs: " << what << "\n";
  std::exit(1);
}

std::string where(const std::string &file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns the registry form of a text into its bytes: an enclosing pair of
// double quotes is dropped, escapes are resolved, and UTF-8 characters up
// to U+00FF become single bytes (the internal character set is 8-bit).
std::string decode_text(std::string raw, const std::string &at) {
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

// Reads the registry into the core and ui tables.
void read_registry(const std::string &path, Table &core, Table &ui) {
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
      fail(at + "expected: NUMBER FILE TEXT");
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
    auto [it, added] = table->emplace(number, Message{decode_text(raw, at), line_no});
    if (!added)
      fail(at + file + " message " + std::to_string(number) + " already given on line " +
           std::to_string(it->second.line));
  }
}

// The character-set id: the "id <decimal>" line of the character-set source.
uint32_t read_charset_id(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value, rest;
    if (!(words >> key) || key != "id") continue;
    if (!(words >> value) || value.find_first_not_of("0123456789") != std::string::npos ||
        value.size() > 10 || ((words >> rest) && rest[0] != '#'))
      fail(path + ": the id line must be: id <decimal>");
    unsigned long long id = std::strtoull(value.c_str(), nullptr, 10);
    if (id > 0xffffffffULL) fail(path + ": the character-set id does not fit 32 bits");
    return static_cast<uint32_t>(id);
  }
  fail(path + ": no 'id <decimal>' line");
}

void put_be16(std::string &out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xff);
  out += static_cast<char>(v & 0xff);
}

void put_le16(std::string &out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

void put_pstr(std::string &out, const std::string &text) {
  out += static_cast<char>(text.size());
  out += text;
}

std::string build_message_file(const Table &ui, uint32_t charset_id) {
  std::string body;
  unsigned range_count = 0;
  for (auto it = ui.begin(); it != ui.end();) {
    long first = it->first;
    long last = first;
    auto end = std::next(it);
    while (end != ui.end() && end->first - last - 1 <= MAX_FILLED_GAP) last = (end++)->first;
    put_be16(body, static_cast<unsigned>(first));
    put_be16(body, static_cast<unsigned>(last));
    for (long n = first; n <= last; n++) {
      auto found = ui.find(n);
      put_pstr(body, found == ui.end() ? std::string() : found->second.text);
    }
    range_count++;
    it = end;
  }
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((charset_id >> shift) & 0xff);
  put_be16(out, range_count);
  return out + body;
}

std::string build_core_sections(const Table &core) {
  long highest = core.empty() ? 0 : core.rbegin()->first;
  size_t hundred_count = static_cast<size_t>(highest / 100 + 1);
  std::vector<unsigned> hundreds(hundred_count);
  std::vector<unsigned> offsets;
  std::string pool;
  std::map<std::string, size_t> placed;  // text -> pool offset, to share equal texts
  // Offset 0 stands for "no text" except for message 1: without message 1
  // the pool starts with an unused empty text.
  if (!core.count(1)) pool += '\0';
  for (size_t h = 0; h < hundred_count; h++) {
    // An empty hundred points where the next texts start, so a lookup in it
    // lands at or beyond the next hundred's first text and finds nothing.
    // Hundred 0 always has slot 0, so no other hundred starts at index 0.
    hundreds[h] = static_cast<unsigned>(offsets.size());
    auto first = core.lower_bound(static_cast<long>(h * 100));
    auto end = core.lower_bound(static_cast<long>(h * 100 + 100));
    if (first == end && h > 0) continue;
    long top = first == end ? 0 : std::prev(end)->first % 100;
    for (long m = 0; m <= top; m++) {
      auto found = core.find(static_cast<long>(h * 100) + m);
      if (found == core.end()) {
        offsets.push_back(0);
        continue;
      }
      const std::string &text = found->second.text;
      auto same = placed.find(text);
      if (same != placed.end() && same->second != 0) {
        offsets.push_back(static_cast<unsigned>(same->second));
        continue;
      }
      if (pool.size() > MAX_SECTION)
        fail("the core texts exceed the 64 KB that 16-bit offsets address");
      placed.emplace(text, pool.size());
      offsets.push_back(static_cast<unsigned>(pool.size()));
      put_pstr(pool, text);
    }
  }
  if (pool.size() > MAX_SECTION || offsets.size() > MAX_SECTION)
    fail("the core texts exceed the 64 KB of the core sections");
  std::string out;
  put_le16(out, static_cast<unsigned>(hundred_count));
  put_le16(out, static_cast<unsigned>(offsets.size()));
  put_le16(out, static_cast<unsigned>(pool.size()));
  for (unsigned v : hundreds) put_le16(out, v);
  for (unsigned v : offsets) put_le16(out, v);
  return out + pool;
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("cannot write " + path);
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The registry form of a text: escapes for everything but printable ASCII,
// quotes where blanks at either end (or a quote pair) would be lost.
std::string encode_text(const std::string &text) {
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

// Bounds-checked reader over a built file.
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
};

void dump_message_file(const std::string &path) {
  std::string bytes = read_file(path);
  Reader r{bytes};
  uint32_t id = r.be16() << 16;
  id |= r.be16();
  unsigned range_count = r.be16();
  std::cout << "# message file " << path << ": character-set id " << id << ", " << range_count
            << " ranges\n";
  for (unsigned k = 0; k < range_count; k++) {
    int first = static_cast<int16_t>(r.be16());
    int last = static_cast<int16_t>(r.be16());
    std::cout << "# range " << first << ".." << last << "\n";
    for (int n = first; n <= last; n++) {
      unsigned len = r.byte();
      r.need(len);
      std::cout << n << " ui " << encode_text(bytes.substr(r.at, len)) << "\n";
      r.at += len;
    }
  }
}

void dump_core_sections(const std::string &path) {
  std::string bytes = read_file(path);
  Reader r{bytes};
  unsigned hundred_count = r.le16(), text_count = r.le16(), pool_size = r.le16();
  std::vector<unsigned> hundreds(hundred_count), offsets(text_count);
  for (unsigned &v : hundreds) v = r.le16();
  for (unsigned &v : offsets) v = r.le16();
  r.need(pool_size);
  std::string pool = bytes.substr(r.at, pool_size);
  std::cout << "# core sections " << path << ": " << hundred_count << " hundreds, " << text_count
            << " texts, " << pool_size << " bytes of text\n";
  // Every number the lookup of the program would answer with a text.
  for (unsigned h = 0; h < hundred_count; h++) {
    unsigned end = text_count;
    for (unsigned j = h + 1; j < hundred_count; j++)
      if (hundreds[j] != 0) {
        end = hundreds[j];
        break;
      }
    for (unsigned m = 0; m < 100; m++) {
      unsigned n = h * 100 + m, i = hundreds[h] + m;
      if (n == 0 || i >= text_count || i >= end) continue;
      unsigned offset = offsets[i];
      // Offset 0 without message 1 is the pool's unused leading text.
      if (offset == 0 && (n != 1 || pool_size == 0 || pool[0] == 0)) continue;
      if (offset >= pool_size || offset + 1 + static_cast<unsigned char>(pool[offset]) > pool_size)
        fail("text of message " + std::to_string(n) + " lies outside the pool");
      unsigned len = static_cast<unsigned char>(pool[offset]);
      std::cout << n << " core " << encode_text(pool.substr(offset + 1, len)) << "\n";
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump-ui") == 0) {
    dump_message_file(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--dump-core") == 0) {
    dump_core_sections(argv[2]);
    return 0;
  }
  if (argc != 5) {
    std::cerr << "usage: mkmsgs MESSAGES.txt CHARSET.txt MSGS.dat COREMSGS.dat\n"
                 "       mkmsgs --dump-ui MSGS.dat\n"
                 "       mkmsgs --dump-core COREMSGS.dat\n";
    return 2;
  }
  Table core, ui;
  read_registry(argv[1], core, ui);
  uint32_t charset_id = read_charset_id(argv[2]);
  std::string message_file = build_message_file(ui, charset_id);
  std::string core_sections = build_core_sections(core);
  write_file(argv[3], message_file);
  write_file(argv[4], core_sections);
  return 0;
}

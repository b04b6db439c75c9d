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
//         words (the element counts of the message hundreds and message
//         offsets, the byte size of the message texts), then the message
//         hundreds (per hundred of numbers the index of its first text), the
//         message offsets (per text its offset in the pool, 0 = no text,
//         message 1 excepted) and the message texts (the pool).
//   mkmsgs --header MESSAGES.txt MESSAGES.h
//       writes the C header of the numbers of the messages that have an
//       IDENT: IDENT = number, for core and ui messages alike.
//   mkmsgs --dump-ui MSGS.dat
//   mkmsgs --dump-core COREMSGS.dat
//       print a built file back as registry lines.
//
// Standalone: it uses no code of the program (the registry code it shares
// with mkcmds is in registry.h).
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "registry.h"

namespace {

using namespace tool;

// A gap of up to this many missing numbers is filled with empty texts
// rather than starting a new range (whose header takes 4 bytes).
constexpr int MAX_FILLED_GAP = 3;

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

std::string core_sections_file(const CoreSections &s) {
  std::string out;
  put_le16(out, static_cast<unsigned>(s.hundreds.size()));
  put_le16(out, static_cast<unsigned>(s.offsets.size()));
  put_le16(out, static_cast<unsigned>(s.pool.size()));
  for (unsigned v : s.hundreds) put_le16(out, v);
  for (unsigned v : s.offsets) put_le16(out, v);
  return out + s.pool;
}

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
      std::cout << n << " ui " << encode_text(r.take(len)) << "\n";
    }
  }
}

void dump_core_sections(const std::string &path) {
  std::string bytes = read_file(path);
  Reader r{bytes};
  unsigned hundred_count = r.le16(), text_count = r.le16(), pool_size = r.le16();
  CoreSections s;
  s.hundreds.resize(hundred_count);
  s.offsets.resize(text_count);
  for (unsigned &v : s.hundreds) v = r.le16();
  for (unsigned &v : s.offsets) v = r.le16();
  s.pool = r.take(pool_size);
  std::cout << "# core sections " << path << ": " << hundred_count << " hundreds, " << text_count
            << " texts, " << pool_size << " bytes of text\n";
  print_core_messages(s);
}

}  // namespace

std::string build_message_header(const std::string &registry_path) {
  Table core, ui;
  read_registry(registry_path, core, ui);
  std::string h =
      "// Generated by `mkmsgs --header` from data/messages.txt: do not edit.\n"
      "// Message and error numbers, stored in documents: never renumber.\n"
      "#ifndef VORLA_DATA_MESSAGES_H\n#define VORLA_DATA_MESSAGES_H\n\nenum MessageNumber {\n";
  std::map<std::string, long> seen;
  for (const Table *table : {&core, &ui})
    for (const auto &[number, message] : *table) {
      if (message.ident.empty()) continue;
      auto [it, added] = seen.emplace(message.ident, number);
      if (!added)
        fail(registry_path + ":" + std::to_string(message.line) + ": " + message.ident +
             " is given twice (message " + std::to_string(it->second) + ")");
      h += "  " + message.ident + " = " + std::to_string(number) + ",\n";
    }
  return h + "};\n\n#endif\n";
}

int main(int argc, char **argv) {
  tool::name = "mkmsgs";
  if (argc == 3 && std::strcmp(argv[1], "--dump-ui") == 0) {
    dump_message_file(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--dump-core") == 0) {
    dump_core_sections(argv[2]);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--header") == 0) {
    write_file(argv[3], build_message_header(argv[2]));
    return 0;
  }
  if (argc != 5) {
    std::cerr << "usage: mkmsgs MESSAGES.txt CHARSET.txt MSGS.dat COREMSGS.dat\n"
                 "       mkmsgs --header MESSAGES.txt MESSAGES.h\n"
                 "       mkmsgs --dump-ui MSGS.dat\n"
                 "       mkmsgs --dump-core COREMSGS.dat\n";
    return 2;
  }
  Table core, ui;
  read_registry(argv[1], core, ui);
  uint32_t charset_id = read_charset_id(argv[2]);
  std::string message_file = build_message_file(ui, charset_id);
  std::string core_sections = core_sections_file(build_core_sections(core));
  write_file(argv[3], message_file);
  write_file(argv[4], core_sections);
  return 0;
}

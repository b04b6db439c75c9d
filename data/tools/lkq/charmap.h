// The charmap reader of the locale object generator: one code set of the
// system's locale sources, as a table from Unicode code points to the
// code set's byte sequences, with the display widths of its WIDTH section.
#ifndef VORLA_DATA_TOOLS_LKQ_CHARMAP_H
#define VORLA_DATA_TOOLS_LKQ_CHARMAP_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lkq {

// One character: its code point (from its <Uxxxx> name) and its bytes.
struct CharmapEntry {
  uint32_t code = 0;
  std::string bytes;
};

// A WIDTH rule: every character whose bytes lie from `from` to `to`
// (compared byte by byte, as the code set orders them) has this width.
struct WidthRule {
  std::string from, to;
  int width = 1;
};

struct Charmap {
  std::string name;                          // <code_set_name>
  int mb_cur_min = 1, mb_cur_max = 1;        // bytes of the shortest and longest characters
  std::vector<CharmapEntry> entries;         // file order
  std::map<uint32_t, std::string> bytes_of;  // first entry of each code point
  std::map<std::string, uint32_t> code_of;   // bytes to code point
  std::vector<WidthRule> widths;
  int default_width = 1;
};

// Reads a charmap, plain or gzip-compressed (the system keeps them as .gz).
// Returns false with a message naming the file and line on bad input.
bool charmap_read_file(const std::string &path, Charmap &out, std::string &error);
// The same over text already in memory; `where` names it in messages.
bool charmap_read_text(const std::string &text, const std::string &where, Charmap &out,
                       std::string &error);

// The display width of a character given by its bytes: the first WIDTH
// rule that holds it, else the default.
int charmap_width(const Charmap &map, const std::string &bytes);

// Reads a file whole, uncompressing it when it is gzip data.
bool read_whole_file(const std::string &path, std::string &out);

// Code point of a symbolic name <Uxxxx> or <Uxxxxxxxx> (without the angle
// brackets); false for any other name.
bool unicode_name_code(const std::string &name, uint32_t &code);

}  // namespace lkq

#endif

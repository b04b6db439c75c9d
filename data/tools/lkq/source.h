// The locale-source reader of the locale object generator: reads the
// system's locale sources (the format of the localedef(1) input) into
// keyword lines per category, with "copy" and "include" resolved and the
// file's escape character undone.
#ifndef VORLA_DATA_TOOLS_LKQ_SOURCE_H
#define VORLA_DATA_TOOLS_LKQ_SOURCE_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lkq {

// A byte given by a numeric escape in a string ("/xNN"), kept apart from
// code points.
constexpr uint32_t kRawByte = 0x80000000u;
// A symbolic name that is no <Uxxxx>: matches no character of a charmap.
constexpr uint32_t kUnknownSymbol = 0xFFFFFFFFu;

// One value of a keyword line; values are separated by ';'.
struct Item {
  enum Kind { TEXT, NUMBER, CHAR, RANGE, PAIR, WORD };
  Kind kind = WORD;
  std::vector<uint32_t> text;    // TEXT: code points, or kRawByte | byte
  long number = 0;               // NUMBER
  uint32_t first = 0, last = 0;  // CHAR (first), RANGE (first..last), PAIR (first, last)
  std::string word;              // WORD, and the unknown name of a TEXT's symbol
};

struct Keyword {
  std::string name;
  std::vector<Item> items;
};

// The keyword lines of one category, those of copied and included
// categories spliced in where they were named.
struct Category {
  std::vector<Keyword> lines;
};

struct LocaleSource {
  std::map<std::string, Category> categories;  // by "LC_CTYPE" and so on
};

// Reads locale sources by name from one directory, each file once.
struct SourceLibrary {
  std::string dir;
  std::set<std::string> wanted;                // categories to read; the others are skipped
  std::map<std::string, LocaleSource> parsed;  // unresolved, by file name
};

// Reads one locale source text (without resolving copies).
bool source_parse_text(const std::string &text, const std::string &where,
                       const std::set<std::string> &wanted, LocaleSource &out, std::string &error);
// Loads the locale `name` from the library's directory with every "copy"
// and "include" of the wanted categories resolved (at most 16 deep).
bool source_load(SourceLibrary &library, const std::string &name, LocaleSource &out,
                 std::string &error);

// The last line of the category with this keyword, or null.
const Keyword *category_find(const Category &category, const std::string &name);
// The text of the keyword's first value (empty when absent or not text).
std::vector<uint32_t> category_text(const Category &category, const std::string &name);

}  // namespace lkq

#endif

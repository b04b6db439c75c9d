// Reads locale sources: "comment_char" and "escape_char" lines, category
// blocks from "LC_XXX" to "END LC_XXX", and in them keyword lines whose
// values are strings, numbers, <symbols>, ranges "<a>..<b>" and pairs
// "(<a>,<b>)". An escape character at the end of a line continues it; in
// a string the escape character takes the next character literally
// ("//" is "/") or starts a byte ("/x41", "/d65", "/101").
#include "data/tools/lkq/source.h"

#include <sstream>

#include "data/tools/lkq/charmap.h"

namespace lkq {

namespace {

// Holds what the parsing functions share for one text: the position used in messages and the two
// special characters. '#' and '\\' apply until a comment_char or escape_char line replaces them,
// and such a line affects only the lines after it.
struct SourceParse {
  std::string where;
  int line_number = 0;
  char comment = '#';
  char escape = '\\';
  std::string &error;

  bool fail(const std::string &what) {
    error = where + ":" + std::to_string(line_number) + ": " + what;
    return false;
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// May leave `pos` at the end of the line, so callers test the bound before reading a character.
void skip_blanks(const std::string &line, size_t &pos) {
  while (pos < line.size() && is_blank(line[pos])) pos++;
}

// One UTF-8 character of the source text (sources are ASCII or UTF-8).
uint32_t take_utf8(const std::string &line, size_t &pos) {
  unsigned char c = static_cast<unsigned char>(line[pos++]);
  // The lead byte gives the number of continuation bytes and the mask for its own bits. E2 82 AC
  // has two more bytes and the mask 0F, so the code grows from 2 to 82 to 20AC. A line that ends
  // early just stops the loop.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t code = more ? c & (0x3F >> more) : c;
  for (; more > 0 && pos < line.size(); more--)
    code = code << 6 | (static_cast<unsigned char>(line[pos++]) & 0x3F);
  return code;
}

// Letters have values from 10 up, so the final comparison rejects them for decimal and octal, and
// 99 is too large for any base used here.
int digit_of(char c, int base) {
  int v = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : 99;
  return v < base ? v : -1;
}

// A numeric byte escape after the escape character, at pos: x, d or octal.
bool take_byte_escape(const std::string &line, size_t &pos, uint32_t &byte) {
  int base = line[pos] == 'x' ? 16 : line[pos] == 'd' ? 10 : 8;
  // Octal has no prefix letter, so its digits start at `pos` itself. "x41", "d65" and "101" all
  // give 65, stored as 80000041.
  size_t p = pos + (base == 8 ? 0 : 1);
  int max_digits = base == 16 ? 2 : 3, value = 0, digits = 0;
  while (digits < max_digits && p < line.size() && digit_of(line[p], base) >= 0)
    value = value * base + digit_of(line[p++], base), digits++;
  // `pos` moves only on success. For "d300" the value exceeds 255, so take_string then reads the
  // "d" as a literal character and "300" as ordinary text.
  if (digits == 0 || value > 255) return false;
  byte = kRawByte | static_cast<uint32_t>(value);
  pos = p;
  return true;
}

// "<name>" at pos: its code point, or kUnknownSymbol (name kept in `name`).
bool take_symbol(SourceParse &p, const std::string &line, size_t &pos, uint32_t &code,
                 std::string &name) {
  size_t end = line.find('>', pos);
  if (end == std::string::npos) return p.fail("unterminated <symbol>");
  name = line.substr(pos + 1, end - pos - 1);
  // An unknown name is not an error at this level: take_string refuses it, while characters,
  // ranges and pairs keep kUnknownSymbol.
  if (!unicode_name_code(name, code)) code = kUnknownSymbol;
  pos = end + 1;
  return true;
}

bool take_string(SourceParse &p, const std::string &line, size_t &pos, Item &item) {
  item.kind = Item::TEXT;
  pos++;  // the opening quote
  while (pos < line.size() && line[pos] != '"') {
    if (line[pos] == p.escape && pos + 1 < line.size()) {
      pos++;
      uint32_t byte;
      // Only x, d and the octal digits can start a byte. Any other character after the escape,
      // including a quote, '<' or the escape itself, is taken literally and loses its special
      // meaning.
      bool numeric = line[pos] == 'x' || line[pos] == 'd' || (line[pos] >= '0' && line[pos] <= '7');
      if (numeric && take_byte_escape(line, pos, byte))
        item.text.push_back(byte);
      else
        item.text.push_back(take_utf8(line, pos));
    } else if (line[pos] == '<') {
      uint32_t code;
      std::string name;
      if (!take_symbol(p, line, pos, code, name)) return false;
      if (code == kUnknownSymbol) return p.fail("unknown symbol <" + name + "> in a string");
      item.text.push_back(code);
    } else {
      item.text.push_back(take_utf8(line, pos));
    }
  }
  // Running out of line means the closing quote was never found. A string can span physical lines
  // only through an escape at the line's end, which source_parse_text has already joined.
  if (pos >= line.size()) return p.fail("unterminated string");
  pos++;
  return true;
}

bool take_char_item(SourceParse &p, const std::string &line, size_t &pos, Item &item) {
  std::string name;
  item.kind = Item::CHAR;
  if (!take_symbol(p, line, pos, item.first, name)) return false;
  // "<a>..<b>", also the older "<a>...<b>"
  if (line.compare(pos, 2, "..") != 0) return true;
  // The longer form must be tested first, or the third dot of "..." would remain where '<' is
  // expected.
  pos += line.compare(pos, 3, "...") == 0 ? 3 : 2;
  if (pos >= line.size() || line[pos] != '<') return p.fail("a range needs its last <symbol>");
  item.kind = Item::RANGE;
  return take_symbol(p, line, pos, item.last, name);
}

bool take_pair(SourceParse &p, const std::string &line, size_t &pos, Item &item) {
  std::string name;
  item.kind = Item::PAIR;
  pos++;
  skip_blanks(line, pos);
  // Position and '<' are checked before take_symbol because it assumes that it stands on the
  // opening bracket.
  if (pos >= line.size() || line[pos] != '<' || !take_symbol(p, line, pos, item.first, name))
    return p.fail("malformed pair");
  skip_blanks(line, pos);
  if (pos >= line.size() || line[pos] != ',') return p.fail("malformed pair");
  pos++;
  skip_blanks(line, pos);
  if (pos >= line.size() || line[pos] != '<' || !take_symbol(p, line, pos, item.last, name))
    return p.fail("malformed pair");
  skip_blanks(line, pos);
  if (pos >= line.size() || line[pos] != ')') return p.fail("malformed pair");
  pos++;
  return true;
}

bool take_plain(const std::string &line, size_t &pos, Item &item) {
  size_t start = pos;
  while (pos < line.size() && !is_blank(line[pos]) && line[pos] != ';') pos++;
  item.word = line.substr(start, pos - start);
  const char *text = item.word.c_str();
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The whole word must be a number: "-1" becomes a NUMBER, while "12ab" stops strtol early and
  // stays a WORD, the default kind. `word` is filled in both cases.
  if (!item.word.empty() && *end == '\0') {
    item.kind = Item::NUMBER;
    item.number = value;
  }
  return true;
}

// Blanks and ';' both merely separate, so an empty field yields no item: "3;;4" gives two values,
// not three. Each pass consumes at least one character, which is what ends the loop.
bool parse_items(SourceParse &p, const std::string &line, size_t pos, Keyword &keyword) {
  for (;;) {
    skip_blanks(line, pos);
    if (pos >= line.size()) return true;
    if (line[pos] == ';') {
      pos++;
      continue;
    }
    Item item;
    bool ok = line[pos] == '"'   ? take_string(p, line, pos, item)
              : line[pos] == '<' ? take_char_item(p, line, pos, item)
              : line[pos] == '(' ? take_pair(p, line, pos, item)
                                 : take_plain(line, pos, item);
    if (!ok) return false;
    keyword.items.push_back(std::move(item));
  }
}

// True when the line ends in an escape character that is not itself
// escaped: the logical line goes on in the next one.
bool continues(const std::string &line, char escape) {
  // Escapes are paired from the left. With '/', "ab/" continues, "ab//" does not because the
  // second is escaped, and "ab///" does. Looking at the last character alone would get the middle
  // case wrong.
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] != escape) continue;
    if (i + 1 == line.size()) return true;
    i++;
  }
  return false;
}

// Leaves `pos` just past the word, where the values begin; a blank line gives an empty word.
std::string first_word(const std::string &line, size_t &pos) {
  pos = 0;
  skip_blanks(line, pos);
  size_t start = pos;
  while (pos < line.size() && !is_blank(line[pos])) pos++;
  return line.substr(start, pos - start);
}

struct BlockState {
  std::string category;   // the open category, empty outside
  bool skipping = false;  // an unwanted category
  bool translit = false;  // inside translit_start..translit_end
};

bool parse_logical_line(SourceParse &p, const std::string &line,
                        const std::set<std::string> &wanted, BlockState &s, LocaleSource &out) {
  size_t pos;
  std::string word = first_word(line, pos);
  if (word.empty()) return true;
  if (s.category.empty()) {
    std::string value = line.substr(pos);
    size_t vpos = 0;
    skip_blanks(value, vpos);
    if (word == "comment_char" && vpos < value.size())
      p.comment = value[vpos];
    else if (word == "escape_char" && vpos < value.size())
      p.escape = value[vpos];
    else if (word.compare(0, 3, "LC_") == 0) {
      s.category = word;
      s.skipping = wanted.count(word) == 0;
      // Creates the entry even if the block turns out to be empty, so that resolve finds the
      // category when another locale copies it.
      if (!s.skipping) out.categories[word];
    } else {
      return p.fail("unexpected \"" + word + "\" outside a category");
    }
    return true;
  }
  // Tested before `skipping` and `translit`, since an unwanted category or an open translit block
  // must still be able to end. An END with another name is ignored and leaves the category open.
  // The reset clears all three fields together.
  if (word == "END") {
    size_t end_pos = pos;
    std::string name = first_word(line.substr(end_pos), end_pos);
    if (name == s.category) s = BlockState{};
    return true;
  }
  if (s.skipping) return true;
  if (word == "translit_start")
    s.translit = true;
  else if (word == "translit_end")
    s.translit = false;
  // Transliteration lines are dropped, along with the two lines around them. An "include" in such
  // a block therefore never reaches splice, which would take its operand for a locale name.
  if (s.translit || word == "translit_end") return true;
  Keyword keyword{word, {}};
  if (!parse_items(p, line, pos, keyword)) return false;
  out.categories[s.category].lines.push_back(std::move(keyword));
  return true;
}

std::string ascii_of(const std::vector<uint32_t> &text) {
  std::string out;
  // The mask also strips the raw-byte mark, so a name spelled with numeric escapes works: 80000041
  // becomes "A".
  for (uint32_t c : text) out.push_back(static_cast<char>(c & 0x7F));
  return out;
}

// Declared ahead because splice and resolve call each other.
bool resolve(SourceLibrary &library, const std::string &name, const std::string &category,
             int depth, Category &out, std::string &error);

bool splice(SourceLibrary &library, const Category &raw, const std::string &category, int depth,
            Category &out, std::string &error) {
  // Copied lines go in at the place of the "copy" line. As category_find takes the last match, a
  // keyword after the copy overrides the copied one, and one before it is overridden.
  for (const Keyword &line : raw.lines) {
    if (line.name != "copy" && line.name != "include") {
      out.lines.push_back(line);
      continue;
    }
    if (line.items.empty() || line.items[0].kind != Item::TEXT) {
      error = category + ": \"" + line.name + "\" needs a quoted locale name";
      return false;
    }
    if (!resolve(library, ascii_of(line.items[0].text), category, depth + 1, out, error))
      return false;
  }
  return true;
}

bool parse_file(SourceLibrary &library, const std::string &name, const LocaleSource *&source,
                std::string &error) {
  auto found = library.parsed.find(name);
  if (found == library.parsed.end()) {
    std::string text;
    std::string path = library.dir + "/" + name;
    // A name must be a plain file name in the library's directory, so an empty one or one with a
    // slash is refused before any read.
    if (name.empty() || name.find('/') != std::string::npos || !read_whole_file(path, text)) {
      error = path + ": cannot be read";
      return false;
    }
    LocaleSource parsed;
    if (!source_parse_text(text, path, library.wanted, parsed, error)) return false;
    // Only successful parses are kept. They hold just the categories wanted at that time, so
    // `wanted` must not change once the first file is loaded.
    found = library.parsed.emplace(name, std::move(parsed)).first;
  }
  // std::map does not move its elements on insertion, so this pointer stays valid while nested
  // copies add more files.
  source = &found->second;
  return true;
}

bool resolve(SourceLibrary &library, const std::string &name, const std::string &category,
             int depth, Category &out, std::string &error) {
  // Also ends circular copies: source_load starts at depth 0 and each copy adds one, so a locale
  // that copies itself fails at depth 17 instead of recursing forever.
  if (depth > 16) {
    error = name + ": copies nest more than 16 deep";
    return false;
  }
  const LocaleSource *source;
  if (!parse_file(library, name, source, error)) return false;
  auto found = source->categories.find(category);
  if (found == source->categories.end()) {
    error = name + ": has no " + category + " to copy";
    return false;
  }
  return splice(library, found->second, category, depth, out, error);
}

}  // namespace

bool source_parse_text(const std::string &text, const std::string &where,
                       const std::set<std::string> &wanted, LocaleSource &out, std::string &error) {
  out = LocaleSource{};
  SourceParse p{where, 0, '#', '\\', error};
  BlockState state;
  std::istringstream in(text);
  std::string physical, logical;
  int first_line = 0;
  while (std::getline(in, physical)) {
    p.line_number++;
    // Comments are recognised only where a logical line starts; after a continued line with
    // content, a leading comment character belongs to the value.
    if (logical.empty()) {
      size_t pos = 0;
      skip_blanks(physical, pos);
      if (pos < physical.size() && physical[pos] == p.comment) continue;
      first_line = p.line_number;
    }
    // The carriage return must go before the continuation test, or an escape at the end of a CRLF
    // line would not be the last character.
    if (!physical.empty() && physical.back() == '\r') physical.pop_back();
    if (continues(physical, p.escape)) {
      logical += physical.substr(0, physical.size() - 1);
      continue;
    }
    logical += physical;
    int last_line = p.line_number;
    p.line_number = first_line;
    bool ok = parse_logical_line(p, logical, wanted, state, out);
    p.line_number = last_line;
    if (!ok) return false;
    logical.clear();
  }
  if (!state.category.empty()) return p.fail(state.category + " has no END line");
  return true;
}

bool source_load(SourceLibrary &library, const std::string &name, LocaleSource &out,
                 std::string &error) {
  const LocaleSource *source;
  if (!parse_file(library, name, source, error)) return false;
  out = LocaleSource{};
  // Each category is resolved separately, so a copy in LC_TIME brings in only the LC_TIME of the
  // named locale. On failure `out` may hold some categories already.
  for (const auto &[category, raw] : source->categories) {
    if (!splice(library, raw, category, 0, out.categories[category], error)) return false;
  }
  return true;
}

const Keyword *category_find(const Category &category, const std::string &name) {
  // Searches from the end so that later lines win. The decrement inside the test keeps the
  // unsigned index from wrapping in the body and handles an empty category. The pointer is valid
  // only while `lines` is unchanged.
  for (size_t i = category.lines.size(); i-- > 0;) {
    if (category.lines[i].name == name) return &category.lines[i];
  }
  return nullptr;
}

// Returns a copy, and an empty result does not tell an absent keyword from an empty string;
// callers that must know use category_find.
std::vector<uint32_t> category_text(const Category &category, const std::string &name) {
  const Keyword *line = category_find(category, name);
  if (!line || line->items.empty() || line->items[0].kind != Item::TEXT) return {};
  return line->items[0].text;
}

}  // namespace lkq

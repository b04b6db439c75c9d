// mkcharset: builds the character-set file charset.dat from its readable
// source, and prints a charset.dat back as that source.
//
//   mkcharset charset.txt charset.dat     build
//   mkcharset --dump charset.dat          print as source text on stdout
//
// The source format is described at the top of data/charset.txt. The
// binary layout (integers little-endian, no gaps):
//   u32 id, u32 second number, 256 x u16 class words, 256 upper-case,
//   256 lower-case, u8 B, B first and B second characters of the word-
//   boundary pairs, u8 N, N collation lines (length byte + text), 9 x 256
//   translation tables, 256 glyph names and 256 second names (length byte +
//   text each, empty = none), u16 E, E entities (length byte, code, name).
// Standalone on purpose: it links nothing of the program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts character-set data between an editable text form and a compact binary form, with one
// Charset as the meeting point of both directions. Building fills the defaults, splits each source
// line into tokens, lets parse_line and parse_map store them, then encodes the result and replaces
// the target through a temporary file. Dumping reads the whole binary through a bounds-checked
// Cursor and prints only what differs from the defaults, in syntax the reader accepts. The table
// order, the split before table 2 and the defaults are shared by both directions, so a change on
// one side needs its match on the other.
const int kTableCount = 11;
// Table names of `map`, in the order kept here: upper, lower, then the nine
// translation tables in file order.
const char *const kTableNames[kTableCount] = {"upper",
                                              "lower",
                                              "old-to-internal",
                                              "external-to-internal",
                                              "db-to-internal",
                                              "internal-to-old",
                                              "internal-to-system",
                                              "internal-to-db",
                                              "internal-to-display",
                                              "postscript-code",
                                              "postscript-flag"};
// Index of "postscript-flag" in kTableNames. This table defaults to 0, while the others default to
// each code mapping to itself, and both init_defaults and print_table depend on that.
const int kFlagTable = 10;
const int kMaxGlyphName = 127;

struct Charset {
  // Set only by an id line of the source, so that an id of 0 can be told from a missing one. The
  // binary decoder leaves it false.
  bool have_id = false;
  uint32_t id = 0;
  uint32_t second = 0;
  uint16_t classes[256] = {};
  // Has no initializer: init_defaults must run before a source is read, while decode overwrites
  // every table or reports failure.
  unsigned char tables[kTableCount][256];
  std::vector<std::pair<unsigned char, unsigned char>> pairs;
  std::vector<std::string> collation;
  std::string glyphs[256];
  std::string glyphs2[256];
  // The code is kept as the first byte of the text, so an entity is written like any other
  // length-prefixed text. Code 26 with the name amp is stored as the bytes 04 26 61 6D 70, the
  // length counting the code too.
  std::vector<std::string> entities;  // code byte, then name
};

// Gives every table entry the value it has when no map line mentions it. print_table leaves out
// entries equal to these defaults, so changing them here alone would make a dump rebuild into
// different tables.
void init_defaults(Charset *cs) {
  for (int t = 0; t < kTableCount; t++) {
    for (int c = 0; c < 256; c++) {
      cs->tables[t][c] = t == kFlagTable ? 0 : static_cast<unsigned char>(c);
    }
  }
}

// Reading the source

struct Source {
  const char *path;
  int line = 0;
  bool failed = false;
};

// Reports the problem and marks the source as failed, but does not stop the run. Callers leave the
// bad line themselves, and reading goes on so that one run can list several errors.
void fail(Source *src, const char *what, const std::string &detail = "") {
  fprintf(stderr, "%s:%d: %s%s%s\n", src->path, src->line, what, detail.empty() ? "" : ": ",
          detail.c_str());
  src->failed = true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into tokens: blank-separated words and "quoted" texts with
// \" \\ \n \r \t \xHH escapes; '#' outside quotes ends the line.
bool tokenize(Source *src, const std::string &line, std::vector<std::string> *tokens) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string text;
      i++;
      // A quote preceded by a backslash is consumed inside the loop, so only an unescaped one ends
      // the text. An empty pair of quotes yields an empty token.
      while (i < line.size() && line[i] != '"') {
        char ch = line[i++];
        if (ch == '\\' && i < line.size()) {
          char e = line[i++];
          if (e == 'n')
            ch = '\n';
          else if (e == 'r')
            ch = '\r';
          else if (e == 't')
            ch = '\t';
          else if (e == 'x' && i + 1 < line.size() && hex_value(line[i]) >= 0 &&
                   hex_value(line[i + 1]) >= 0) {
            // Exactly two digits are taken, so \x41B means the byte 41 followed by the letter B.
            // With fewer than two hexadecimal digits after it, \x is reported as an unknown
            // escape.
            ch = static_cast<char>(hex_value(line[i]) * 16 + hex_value(line[i + 1]));
            i += 2;
          } else if (e == '"' || e == '\\')
            ch = e;
          else {
            fail(src, "unknown escape", std::string(1, e));
            return false;
          }
        }
        text += ch;
      }
      if (i >= line.size()) {
        fail(src, "unterminated quoted text");
        return false;
      }
      i++;
      tokens->push_back(text);
    } else {
      // A bare word runs to the next blank, so a '#' or a quote inside it is an ordinary
      // character: a#b is one token, while a #b is just a.
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        i++;
      }
      tokens->push_back(line.substr(start, i - start));
    }
  }
  return true;
}

// A hexadecimal number of at most `digits` digits, or -1.
long parse_hex(const std::string &s, size_t digits) {
  // The length limit also keeps the sum below from overflowing; callers ask for 2 or 4 digits.
  // There is no 0x prefix and no sign, so -1 cannot be mistaken for a value.
  if (s.empty() || s.size() > digits) return -1;
  long v = 0;
  for (char c : s) {
    int d = hex_value(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// A code "HH" or a range "LO-HI" (hexadecimal); false when malformed.
bool parse_range(const std::string &s, int *lo, int *hi) {
  size_t dash = s.find('-');
  // Without a dash the substring is the whole text and the single code becomes both ends. With a
  // dash at either end one half is empty, which parse_hex rejects.
  long a = parse_hex(s.substr(0, dash), 2);
  long b = dash == std::string::npos ? a : parse_hex(s.substr(dash + 1), 2);
  if (a < 0 || b < 0 || b < a) return false;
  *lo = static_cast<int>(a);
  *hi = static_cast<int>(b);
  return true;
}

bool parse_decimal_u32(const std::string &s, uint32_t *out) {
  // Ten digits are enough for 4294967295 and too few to overflow the 64-bit sum, so the range
  // check after the loop sees the true value.
  if (s.empty() || s.size() > 10) return false;
  unsigned long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool is_postscript_name(const std::string &s) {
  if (s.empty() || s.size() > kMaxGlyphName) return false;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // The characters refused here are PostScript delimiters, the slash that starts a literal name
    // and the percent sign that starts a comment. The range test comes first because strchr would
    // also match a zero byte, as the end of its string.
    if (c < 0x21 || c > 0x7E || strchr("()<>[]{}/%", c) != nullptr) {
      return false;
    }
  }
  return true;
}

int table_index(const std::string &name) {
  for (int t = 0; t < kTableCount; t++) {
    if (name == kTableNames[t]) return t;
  }
  return -1;
}

// map TABLE LO-HI TO | map TABLE LO-HI = V | map TABLE CODE V1 V2 ...
void parse_map(Source *src, const std::vector<std::string> &tok, Charset *cs,
               bool set[kTableCount][256]) {
  // With fewer than four tokens t stays -1, and the next test then stops before it touches tok[2].
  int t = tok.size() >= 4 ? table_index(tok[1]) : -1;
  int lo = 0, hi = 0;
  if (t < 0 || !parse_range(tok[2], &lo, &hi)) {
    fail(src, "expected: map TABLE CODE[-CODE] VALUE...");
    return;
  }
  // The three forms are first expanded to code and value pairs, so that the range and duplicate
  // checks stand in one place. A malformed number arrives as -1 and is refused there.
  std::vector<std::pair<int, long>> entries;
  bool ranged = tok[2].find('-') != std::string::npos;
  if (ranged && tok.size() == 5 && tok[3] == "=") {
    long v = parse_hex(tok[4], 2);
    for (int c = lo; c <= hi; c++) entries.push_back({c, v});
  } else if (ranged && tok.size() == 4) {
    long v = parse_hex(tok[3], 2);
    // Values climb with the codes: 61-7A 41 gives 61 the value 41 and 7A the value 41 + 19 = 5A. A
    // value of -1 is passed on unchanged, since adding the offset would turn it into a valid one.
    for (int c = lo; c <= hi; c++) entries.push_back({c, v < 0 ? v : v + c - lo});
  } else if (!ranged) {
    for (size_t i = 3; i < tok.size(); i++) {
      // Values go to consecutive codes from the given one: 41 61 62 maps 41 to 61 and 42 to 62. A
      // list that runs past FF is caught by the check on c below.
      entries.push_back({lo + static_cast<int>(i - 3), parse_hex(tok[i], 2)});
    }
  } else {
    fail(src, "expected: map TABLE LO-HI TO, or map TABLE LO-HI = VALUE");
    return;
  }
  for (auto [c, v] : entries) {
    if (c > 255 || v < 0 || v > 255) {
      fail(src, "code or value out of 00..FF");
      return;
    }
    // The separate flags are needed because a table value cannot show whether it was given: an
    // explicit value may equal the default. Entries stored before an error stay in the table, but
    // the failed source is never encoded.
    if (set[t][c]) {
      fail(src, "entry given twice", kTableNames[t]);
      return;
    }
    set[t][c] = true;
    cs->tables[t][c] = static_cast<unsigned char>(v);
  }
}

void parse_line(Source *src, const std::vector<std::string> &tok, Charset *cs, bool class_set[256],
                bool map_set[kTableCount][256]) {
  // The caller passes at least one token; blank and comment lines never get here.
  const std::string &key = tok[0];
  int lo = 0, hi = 0;
  if (key == "id" || key == "second") {
    uint32_t v = 0;
    if (tok.size() != 2 || !parse_decimal_u32(tok[1], &v)) {
      fail(src, "expected a decimal number", key);
    } else if (key == "id") {
      cs->id = v;
      cs->have_id = true;
    } else {
      cs->second = v;
    }
  } else if (key == "class") {
    // At least one code must follow the word. A bad word and a missing code both end up as -1 and
    // share the message.
    long word = tok.size() >= 3 ? parse_hex(tok[1], 4) : -1;
    if (word < 0) {
      fail(src, "expected: class WORD CODE[-CODE]...");
      return;
    }
    for (size_t i = 2; i < tok.size(); i++) {
      if (!parse_range(tok[i], &lo, &hi)) {
        fail(src, "bad code or range", tok[i]);
        return;
      }
      for (int c = lo; c <= hi; c++) {
        // Each code has a single class word, so overlapping ranges are an error even when both
        // lines give the same word.
        if (class_set[c]) {
          fail(src, "class given twice for a code", tok[i]);
          return;
        }
        class_set[c] = true;
        cs->classes[c] = static_cast<uint16_t>(word);
      }
    }
  } else if (key == "map") {
    parse_map(src, tok, cs, map_set);
  } else if (key == "boundary") {
    long a = tok.size() == 3 ? parse_hex(tok[1], 2) : -1;
    long b = tok.size() == 3 ? parse_hex(tok[2], 2) : -1;
    if (a < 0 || b < 0)
      fail(src, "expected: boundary CODE CODE");
    else
      cs->pairs.push_back({static_cast<unsigned char>(a), static_cast<unsigned char>(b)});
  } else if (key == "collate") {
    if (tok.size() != 2 || tok[1].size() > 255) {
      fail(src, "expected: collate TEXT (at most 255 characters)");
    } else {
      cs->collation.push_back(tok[1]);
    }
  } else if (key == "glyph" || key == "glyph2") {
    long c = tok.size() == 3 ? parse_hex(tok[1], 2) : -1;
    std::string *names = key == "glyph" ? cs->glyphs : cs->glyphs2;
    if (c < 0) {
      fail(src, "expected: glyph CODE NAME");
    } else if (!is_postscript_name(tok[2])) {
      fail(src, "not a PostScript name", tok[2]);
    } else if (!names[c].empty()) {
      // An empty string marks a code without a name. That works because is_postscript_name has
      // already refused empty names.
      fail(src, "name given twice for a code", tok[1]);
    } else {
      names[c] = tok[2];
    }
  } else if (key == "entity") {
    long c = tok.size() == 3 ? parse_hex(tok[1], 2) : -1;
    // The name stops at 254 characters because the code byte stored before it brings the text to
    // 255, the most a length byte can hold.
    if (c < 0 || tok[2].empty() || tok[2].size() > 254) {
      fail(src, "expected: entity CODE NAME (name of 1 to 254 characters)");
    } else {
      cs->entities.push_back(std::string(1, static_cast<char>(c)) + tok[2]);
    }
  } else {
    fail(src, "unknown keyword", key);
  }
}

bool read_source(const char *path, Charset *cs) {
  FILE *f = fopen(path, "r");
  if (f == nullptr) {
    fprintf(stderr, "mkcharset: cannot open %s: %s\n", path, strerror(errno));
    return false;
  }
  Source src{path};
  // These flags live for the whole file, so duplicates are found across lines and not just within
  // one.
  bool class_set[256] = {};
  bool map_set[kTableCount][256] = {};
  std::string line;
  int ch;
  do {
    ch = fgetc(f);
    // A line is handled at its newline and also at the end of the file, so a last line without a
    // newline still counts. If the file does end with a newline, the extra empty line gives no
    // tokens.
    if (ch != '\n' && ch != EOF) {
      line += static_cast<char>(ch);
      continue;
    }
    src.line++;
    std::vector<std::string> tokens;
    if (tokenize(&src, line, &tokens) && !tokens.empty()) {
      parse_line(&src, tokens, cs, class_set, map_set);
    }
    line.clear();
  } while (ch != EOF);
  fclose(f);
  if (!cs->have_id) fail(&src, "no id line");
  // The counts of pairs and collation lines are stored in one byte and that of the entities in
  // two. Larger numbers would be cut off by encode, which does not check them.
  if (cs->pairs.size() > 255) fail(&src, "more than 255 boundary pairs");
  if (cs->collation.size() > 255) fail(&src, "more than 255 collate lines");
  if (cs->entities.size() > 65535) fail(&src, "more than 65535 entities");
  return !src.failed;
}

// Writing the binary file

void put_u16(std::vector<unsigned char> *out, uint32_t v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}

// The low half goes first, so 12345678 is written as the bytes 78 56 34 12.
void put_u32(std::vector<unsigned char> *out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// The length must fit one byte. The parser ensures this with its limits on glyph names, collation
// lines and entities; a new kind of text needs a limit of its own.
void put_text(std::vector<unsigned char> *out, const std::string &s) {
  out->push_back(static_cast<unsigned char>(s.size()));
  out->insert(out->end(), s.begin(), s.end());
}

std::vector<unsigned char> encode(const Charset &cs) {
  std::vector<unsigned char> out;
  put_u32(&out, cs.id);
  put_u32(&out, cs.second);
  for (uint16_t word : cs.classes) put_u16(&out, word);
  for (int t = 0; t < kTableCount; t++) {
    if (t == 2) {  // the boundary pairs and collation lines sit here
      out.push_back(static_cast<unsigned char>(cs.pairs.size()));
      // All first characters are written before all second ones, not pair by pair; decode takes
      // them as two blocks of the same length.
      for (auto &p : cs.pairs) out.push_back(p.first);
      for (auto &p : cs.pairs) out.push_back(p.second);
      out.push_back(static_cast<unsigned char>(cs.collation.size()));
      for (auto &line : cs.collation) put_text(&out, line);
    }
    out.insert(out.end(), cs.tables[t], cs.tables[t] + 256);
  }
  for (auto &name : cs.glyphs) put_text(&out, name);
  for (auto &name : cs.glyphs2) put_text(&out, name);
  put_u16(&out, static_cast<uint32_t>(cs.entities.size()));
  for (auto &entity : cs.entities) put_text(&out, entity);
  return out;
}

int build(const char *source, const char *target) {
  Charset cs;
  init_defaults(&cs);
  if (!read_source(source, &cs)) return 1;
  std::vector<unsigned char> bytes = encode(cs);
  // Writing beside the target and renaming at the end leaves an existing target untouched when the
  // source has errors or the write fails.
  std::string temp = std::string(target) + ".tmp";
  FILE *f = fopen(temp.c_str(), "wb");
  bool ok = f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
  // write.
  if (f != nullptr && fclose(f) != 0) ok = false;
  if (!ok || rename(temp.c_str(), target) != 0) {
    fprintf(stderr, "mkcharset: cannot write %s: %s\n", target, strerror(errno));
    remove(temp.c_str());
    return 1;
  }
  return 0;
}

// Reading the binary file back

struct Cursor {
  const std::vector<unsigned char> &data;
  size_t pos = 0;
  bool ok = true;

  // Once a read runs past the end, ok stays false and every later read fails too, so decode can
  // check it at the end instead of after each field. The position never exceeds the size, which
  // keeps the subtraction from wrapping. The pointer refers to the data itself and is not a copy.
  const unsigned char *take(size_t n) {
    if (!ok || data.size() - pos < n) {
      ok = false;
      return nullptr;
    }
    pos += n;
    return data.data() + pos - n;
  }
  unsigned byte() {
    const unsigned char *p = take(1);
    return p != nullptr ? p[0] : 0;
  }
  unsigned u16() {
    const unsigned char *p = take(2);
    return p != nullptr ? p[0] | (p[1] << 8) : 0;
  }
  uint32_t u32() {
    // The halves are read in separate statements because C++ does not fix the order in which the
    // operands of | are evaluated.
    uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  std::string text() {
    unsigned n = byte();
    const unsigned char *p = take(n);
    return p != nullptr ? std::string(reinterpret_cast<const char *>(p), n) : std::string();
  }
};

// Must read the fields in exactly the order encode writes them. On false the Charset is only
// partly filled and must not be used.
bool decode(const std::vector<unsigned char> &data, Charset *cs) {
  Cursor in{data};
  cs->id = in.u32();
  cs->second = in.u32();
  for (auto &word : cs->classes) word = static_cast<uint16_t>(in.u16());
  for (int t = 0; t < kTableCount; t++) {
    if (t == 2) {
      unsigned count = in.byte();
      const unsigned char *first = in.take(count);
      const unsigned char *second = in.take(count);
      // Testing ok in the loop matters: when the data is too short, first or second is null.
      for (unsigned i = 0; in.ok && i < count; i++) {
        cs->pairs.push_back({first[i], second[i]});
      }
      unsigned lines = in.byte();
      for (unsigned i = 0; in.ok && i < lines; i++) {
        cs->collation.push_back(in.text());
      }
    }
    const unsigned char *table = in.take(256);
    if (table != nullptr) memcpy(cs->tables[t], table, 256);
  }
  for (auto &name : cs->glyphs) name = in.text();
  for (auto &name : cs->glyphs2) name = in.text();
  unsigned count = in.u16();
  for (unsigned i = 0; in.ok && i < count; i++) {
    cs->entities.push_back(in.text());
  }
  // Leftover bytes bring a warning on stderr and not a failure, so the dump on stdout is still
  // complete.
  if (in.ok && in.pos != data.size()) {
    fprintf(stderr, "mkcharset: %zu bytes after the entities ignored\n", data.size() - in.pos);
  }
  return in.ok;
}

// A token as the source reads it back: bare when it can be, else quoted.
std::string quote(const std::string &s) {
  bool bare = !s.empty();
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c > 0x7E || c == '"' || c == '#' || c == '\\') bare = false;
  }
  if (bare) return s;
  std::string out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    char buf[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c > 0x7E) {
      // The reader takes exactly two digits after \x, so a text character that follows and happens
      // to be a hexadecimal digit is not drawn into the escape.
      snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void print_classes(const Charset &cs) {
  bool done[256] = {};
  for (int c = 0; c < 256; c++) {
    // Class 0 is what a code has when no class line names it, so it is not printed.
    if (done[c] || cs.classes[c] == 0) continue;
    uint16_t word = cs.classes[c];
    printf("class %04X", word);
    // Gathers all codes with this word on one line, joining neighbours into ranges: 41 to 5A and
    // 5F with the same word print as 41-5A 5F. The done flags keep later codes of the group from
    // starting a second line.
    for (int lo = c; lo < 256; lo++) {
      if (cs.classes[lo] != word) continue;
      int hi = lo;
      while (hi + 1 < 256 && cs.classes[hi + 1] == word) hi++;
      for (int k = lo; k <= hi; k++) done[k] = true;
      if (hi > lo)
        printf(" %02X-%02X", lo, hi);
      else
        printf(" %02X", lo);
      lo = hi;
    }
    printf("\n");
  }
}

// Prints the entries that differ from the default as runs.
void print_table(const Charset &cs, int t) {
  const unsigned char *v = cs.tables[t];
  auto deflt = [t](int c) { return t == kFlagTable ? 0 : c; };
  for (int c = 0; c < 256;) {
    if (v[c] == deflt(c)) {
      c++;
      continue;
    }
    int hi = c;
    // A run of one repeated value is tried first, then a run climbing by one, then a single entry.
    // Runs stop before an entry that has its default value, since that needs no line. With 41
    // mapped to 42 and 42 left alone, only "41 42" is printed.
    if (c + 1 < 256 && v[c + 1] == v[c] && v[c + 1] != deflt(c + 1)) {
      while (hi + 1 < 256 && v[hi + 1] == v[c] && v[hi + 1] != deflt(hi + 1)) hi++;
      printf("map %s %02X-%02X = %02X\n", kTableNames[t], c, hi, v[c]);
    } else if (c + 1 < 256 && v[c + 1] == v[c] + 1 && v[c + 1] != deflt(c + 1)) {
      while (hi + 1 < 256 && v[hi + 1] == v[hi] + 1 && v[hi + 1] != deflt(hi + 1)) hi++;
      printf("map %s %02X-%02X %02X\n", kTableNames[t], c, hi, v[c]);
    } else {
      printf("map %s %02X %02X\n", kTableNames[t], c, v[c]);
    }
    c = hi + 1;
  }
}

int dump(const char *path) {
  FILE *f = fopen(path, "rb");
  if (f == nullptr) {
    fprintf(stderr, "mkcharset: cannot open %s: %s\n", path, strerror(errno));
    return 1;
  }
  std::vector<unsigned char> data;
  unsigned char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  fclose(f);
  // The tables are not preset here; decode fills all of them before anything is printed.
  Charset cs;
  if (!decode(data, &cs)) {
    fprintf(stderr, "mkcharset: %s is short or damaged\n", path);
    return 1;
  }
  printf("# Dumped from %s by mkcharset --dump\n", path);
  printf("id %u\nsecond %u\n", cs.id, cs.second);
  print_classes(cs);
  for (int t = 0; t < kTableCount; t++) print_table(cs, t);
  for (auto &p : cs.pairs) printf("boundary %02X %02X\n", p.first, p.second);
  for (auto &line : cs.collation) printf("collate %s\n", quote(line).c_str());
  for (int c = 0; c < 256; c++) {
    if (!cs.glyphs[c].empty()) printf("glyph %02X %s\n", c, quote(cs.glyphs[c]).c_str());
  }
  for (int c = 0; c < 256; c++) {
    if (!cs.glyphs2[c].empty()) printf("glyph2 %02X %s\n", c, quote(cs.glyphs2[c]).c_str());
  }
  for (auto &e : cs.entities) {
    // An entry of length 0 has no code byte to print, so it becomes a comment line and is lost
    // when the dump is built again.
    if (e.empty()) {
      printf("# empty entity entry\n");
      continue;
    }
    printf("entity %02X %s\n", static_cast<unsigned char>(e[0]), quote(e.substr(1)).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  // Both modes take two arguments, so the option has to be tested before the build form. The exit
  // status is 0 for success, 1 for a failed build or dump and 2 for wrong usage.
  if (argc == 3 && strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
  if (argc == 3) return build(argv[1], argv[2]);
  fprintf(stderr,
          "usage: mkcharset charset.txt charset.dat\n"
          "       mkcharset --dump charset.dat\n");
  return 2;
}

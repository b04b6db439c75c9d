/*
 * Tests the character tables, the translations, entity lookup, the PostScript encoding text and
 * the loading of character-set files. The tables are globals that tests may write to directly, so
 * the fixture resets them around each test and points HOME at a fresh directory. CharsetImage
 * assembles a file's bytes, write stores them in that directory and load reads them back. A
 * refused file still makes load return 1, so refusal shows in the unchanged tables, often compared
 * through TableSnapshot, and in the warning on stderr.
 */
#include "foundation/chartables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/pstring.h"

namespace {

namespace fs = std::filesystem;

// The length comes from element 0, so a zero byte inside the text does not end it.
std::string str(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Turns a std::string into the length-prefixed form for the duration of one call: the pointer it
// converts to dies with the temporary. The text must fit in PSTR_MAX_LEN characters, as nothing
// here checks it.
struct Ps {
  LenString b[PSTR_MAX_LEN + 2] = {};
  explicit Ps(const std::string &s) {
    b[0] = static_cast<LenString>(s.size());
    memcpy(b + 1, s.data(), s.size());
  }
  operator const LenString *() const { return b; }
};

// A character-set file assembled field by field, as the loader reads it.
// Starts as the built-in character set with id 77.
struct CharsetImage {
  uint32_t id = 77;
  uint32_t second = 5;
  uint16_t classes[256];
  unsigned char upper[256], lower[256];
  // Written to the file as all the first characters, then all the second ones: the pairs () and []
  // become "([" followed by ")]".
  std::vector<std::pair<unsigned char, unsigned char>> pairs;
  std::vector<std::string> collation;
  // Kept in the order the file stores them, which is the order of the `tables` array in the
  // constructor.
  unsigned char xlat[9][256];
  // An empty string is written as a lone zero length byte and leaves the built-in name in force.
  std::string glyphs[256], glyphs2[256];
  std::vector<std::string> entities;  // code byte, then name
  int entity_count = -1;              // -1: the number of entries

  CharsetImage() {
    memcpy(classes, CharClassTable, sizeof classes);
    memcpy(upper, UpperCaseTable, 256);
    memcpy(lower, LowerCaseTable, 256);
    const unsigned char *tables[9] = {
        OldScriptTable,         ExternalToInternalTable, DbToInternalTable,
        InternalToOldTable,     InternalToSystemTable,   InternalToDbTable,
        InternalToDisplayTable, PostScriptCodeTable,     PostScriptFlagTable};
    for (int t = 0; t < 9; t++) memcpy(xlat[t], tables[t], 256);
  }

  // The length takes a single byte, so the text may have at most 255 characters.
  static void put_text(std::string *out, const std::string &s) {
    *out += static_cast<char>(s.size());
    *out += s;
  }

  // Everything before the pair count has a fixed size: 8 bytes of numbers, 512 of classes and two
  // case tables of 256 put that count at offset 1032. From there on, offsets depend on the
  // content. The tests that cut or alter files rely on these positions.
  std::string bytes() const {
    std::string out;
    // Words go out low byte first whatever the host's byte order, and a 32-bit number goes out as
    // its low word and then its high word.
    auto u16 = [&out](unsigned v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>(v >> 8);
    };
    u16(id & 0xFFFF), u16(id >> 16), u16(second & 0xFFFF), u16(second >> 16);
    for (uint16_t w : classes) u16(w);
    out.append(reinterpret_cast<const char *>(upper), 256);
    out.append(reinterpret_cast<const char *>(lower), 256);
    out += static_cast<char>(pairs.size());
    for (auto &p : pairs) out += static_cast<char>(p.first);
    for (auto &p : pairs) out += static_cast<char>(p.second);
    out += static_cast<char>(collation.size());
    for (auto &c : collation) put_text(&out, c);
    for (auto &t : xlat) out.append(reinterpret_cast<const char *>(t), 256);
    for (auto &g : glyphs) put_text(&out, g);
    for (auto &g : glyphs2) put_text(&out, g);
    // A count set by hand lets a test announce more entries than the file contains.
    u16(entity_count < 0 ? static_cast<unsigned>(entities.size())
                         : static_cast<unsigned>(entity_count));
    // The length byte covers the code byte too, so code 0x80 with the name "euro" is stored with
    // length 5.
    for (auto &e : entities) put_text(&out, e);
    return out;
  }
};

// The built-in tables, for comparing after a load.
struct TableSnapshot {
  // Holds only some of the tables; a test that cares about the others, such as
  // ExternalToInternalTable, has to check them itself.
  uint16_t classes[256];
  unsigned char upper[256], lower[256], old_script[256], to_old[256], display[256], ps_code[256];
  uint32_t id;

  TableSnapshot() {
    memcpy(classes, CharClassTable, sizeof classes);
    memcpy(upper, UpperCaseTable, 256);
    memcpy(lower, LowerCaseTable, 256);
    memcpy(old_script, OldScriptTable, 256);
    memcpy(to_old, InternalToOldTable, 256);
    memcpy(display, InternalToDisplayTable, 256);
    memcpy(ps_code, PostScriptCodeTable, 256);
    id = charset_id;
  }
  // Comparing raw memory works because the members leave no padding: 512 bytes of classes, six
  // tables of 256 and a 4-byte id make 2052 bytes. A new member must not open a gap, whose bytes
  // would be indeterminate.
  bool operator==(const TableSnapshot &o) const { return memcmp(this, &o, sizeof *this) == 0; }
};

class CharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    charset_reset_builtin();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/charset_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char *home = getenv("HOME");
    had_home_ = home != nullptr;
    // Copied before setenv runs, since the pointer from getenv may not outlive a change to the
    // variable.
    if (had_home_) old_home_ = home;
    setenv("HOME", dir_.c_str(), 1);  // nothing found under HOME by chance
  }
  void TearDown() override {
    charset_reset_builtin();
    // An unset HOME is restored as unset, which is not the same as setting it to an empty string.
    if (had_home_)
      setenv("HOME", old_home_.c_str(), 1);
    else
      unsetenv("HOME");
    fs::remove_all(dir_);
  }

  std::string write(const std::string &name, const std::string &bytes) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a loader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  int load(const std::string &path) { return load_charset_file(Ps(path)); }

  static std::string built_file() { return std::string(VORLA_BUILD_DATA_DIR) + "/charset.dat"; }

  static std::string read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::string dir_;
  bool had_home_ = false;
  std::string old_home_;
};

// Built-in tables

TEST_F(CharsetTest, BuiltInCaseFoldsLatin1Letters) {
  for (int c = 'a'; c <= 'z'; c++) {
    EXPECT_EQ(UpperCaseTable[c], c - 0x20);
    EXPECT_EQ(LowerCaseTable[c - 0x20], c);
  }
  for (int c = 0xE0; c <= 0xFE; c++) {
    if (c == 0xF7) continue;
    EXPECT_EQ(UpperCaseTable[c], c - 0x20) << c;
  }
  // 0xF7 and 0xD7 are the division and multiplication signs. They lie within the ranges of
  // accented letters but have no case, so they must map to themselves.
  EXPECT_EQ(UpperCaseTable[0xF7], 0xF7);
  EXPECT_EQ(LowerCaseTable[0xD7], 0xD7);
  EXPECT_EQ(UpperCaseTable[0xFF], 0xDF);
  EXPECT_EQ(UpperCaseTable[0xD8], 0xD9);
  EXPECT_EQ(LowerCaseTable[0xD8], 0xF8);
  // Both tables fold more than letters: line feed and form feed become a carriage return, so text
  // that differs only in these compares equal without regard to case.
  for (const unsigned char *t : {UpperCaseTable, LowerCaseTable}) {
    EXPECT_EQ(t[0x0A], 0x0D);
    EXPECT_EQ(t[0x0C], 0x0D);
    EXPECT_EQ(t[0x14], 0xF0);
    EXPECT_EQ(t[0xBB], 'A');
    EXPECT_EQ(t[0xBF], 0xAF);
  }
  EXPECT_EQ(str_compare_nocase("\xC0la", "\xE0LA"), 0);
}

TEST_F(CharsetTest, BuiltInClassesMarkLettersDigitsAndBlanks) {
  struct Row {
    int c;
    uint16_t word;
  } rows[] = {{'0', 0x0E11},  {'8', 0x0C11},  {'A', 0x0813},  {'Z', 0x0013},
              {'f', 0x0815},  {' ', 0x0041},  {'\t', 0x0040}, {'.', 0x9029},
              {0xC6, 0x4112}, {0xDF, 0x4114}, {0xB2, 0x0000}, {0x7F, 0}};
  // The whole word is compared, so a stray bit fails the test even if none of the CC_ masks used
  // below covers it.
  for (auto r : rows) EXPECT_EQ(CharClassTable[r.c], r.word) << r.c;
  for (int c = '0'; c <= '9'; c++) EXPECT_TRUE(CharClassTable[c] & CC_DIGIT);
  EXPECT_TRUE(CharClassTable['7'] & CC_OCTAL);
  EXPECT_FALSE(CharClassTable['8'] & CC_OCTAL);
  EXPECT_TRUE(CharClassTable[0xE9] & CC_LOWER);
  EXPECT_TRUE(CharClassTable[0xC9] & CC_UPPER);
}

TEST_F(CharsetTest, BuiltInTranslationTables) {
  for (int c = 0; c < 256; c++) {
    bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
    // Both codes also fall in the control range 0x80 to 0x9F, so the expectation below has to look
    // at `dash` before `control`.
    const bool dash = c == 0x94 || c == 0x95;  // shown as hyphens
    EXPECT_EQ(InternalToDisplayTable[c], dash ? '-' : control ? 0xA4 : c) << c;
    EXPECT_EQ(ExternalToInternalTable[c], c);
    EXPECT_EQ(PostScriptFlagTable[c], 0);
    // Holding for all 256 codes, this shows that OldScriptTable never maps two codes to the same
    // one, so old text survives the round trip.
    EXPECT_EQ(InternalToOldTable[OldScriptTable[c]], c) << c;  // inverses
    if (c < 0x80) {
      EXPECT_EQ(OldScriptTable[c], c);
    }
  }
  EXPECT_EQ(OldScriptTable[0x8E], 0xE9);  // Mac e-acute
  EXPECT_EQ(OldScriptTable[0xA7], 0xDF);  // Mac sharp s
  EXPECT_EQ(InternalToOldTable[0xC4], 0x80);
}

// Translation

TEST_F(CharsetTest, XlatBytesSubstitutesUnmappedNonZeroBytes) {
  unsigned char table[256];
  for (int c = 0; c < 256; c++) table[c] = static_cast<unsigned char>(c);
  // The identity table gets two exceptions: 'x' has no mapping, and the zero byte maps to '?'.
  // With the last argument 1 the unmapped 'x' becomes the substitute, while the zero byte still
  // goes through the table; with 0 the unmapped 'x' comes out as 0.
  table['x'] = 0;
  table[0] = '?';
  const unsigned char src[] = {'a', 'x', 0};
  unsigned char out[3];
  xlat_bytes(src, out, 3, table, 1);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], CHARSET_SUBSTITUTE_CHAR);
  EXPECT_EQ(out[2], '?');
  xlat_bytes(src, out, 3, table, 0);
  EXPECT_EQ(out[1], 0);
}

TEST_F(CharsetTest, ConvertTextCharsetChoosesTheTableByKind) {
  // Changing the external table shows which kinds use it. Kinds 0, 2 and 7 turn 'e' into 'E' and
  // the unmapped 'z' into 0xA4. Kind 1 leaves both letters alone and turns 0x8E into 0xE9 through
  // the old-script table, and kind 3 goes the opposite way.
  ExternalToInternalTable['e'] = 'E';
  ExternalToInternalTable['z'] = 0;
  const char src[] = "ez\x8E";
  char out[4] = {};
  for (int kind : {0, 2, 7}) {
    convert_text_charset(src, out, 3, kind);
    EXPECT_EQ(std::string(out, 3), "E\xA4\x8E") << kind;
  }
  EXPECT_EQ(std::string(static_cast<char *>(convert_text_charset(src, out, 3, 1)), 3), "ez\xE9");
  convert_text_charset("\xE9", out, 1, 3);
  EXPECT_EQ(out[0], '\x8E');
  // A length of 0 must leave the destination untouched.
  out[0] = 'k';
  convert_text_charset("q", out, 0, 0);
  EXPECT_EQ(out[0], 'k');
}

TEST_F(CharsetTest, ScratchTranslationsAreNulTerminatedAndGrow) {
  // The literal is split because 'a' and 'b' are hexadecimal digits and would otherwise be read as
  // part of the \x escape.
  char *s = xlat_to_system_scratch(
      "\x01"
      "ab",
      3, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s,
               "\xA4"
               "ab");
  EXPECT_STREQ(xlat_to_system_scratch("\x01"
                                      "ab",
                                      3, 0),
               "\x01"
               "ab");

  std::string big(5000, 'w');
  char *grown = xlat_from_external_scratch(big.data(), 5000);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(strlen(grown), 5000u);
  // A source that is the whole scratch buffer survives its growth.
  grown[0] = 'a';
  // The length 5001 takes in the terminator of the 5000 characters, so again[5000] is that
  // translated zero and again[5001] the newly added one. The buffer may move as it grows, so
  // `grown` must not be used after this call.
  char *again = xlat_old_script_scratch(grown, 5001);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], 'a');
  EXPECT_EQ(again[4999], 'w');
  EXPECT_EQ(again[5000], '\0');
  EXPECT_EQ(again[5001], '\0');
  EXPECT_EQ(str_scratch_reserve(10), again);  // never shrinks

  // With a null destination the function has to supply the storage for the result itself.
  LenString *p = xlat_pstr_from_external(Ps("abc"), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(str(p), "abc");
  LenString dst[PSTR_MAX_LEN + 1];
  EXPECT_EQ(str(xlat_pstr_to_system(Ps("x\x7F"), dst, 1)), "x\xA4");
}

TEST_F(CharsetTest, DatabaseTranslationsInPlace) {
  // Different changes in the two tables reveal a mixed-up direction: "aa" becomes "bb" on the way
  // in and "cc" on the way out.
  DbToInternalTable['a'] = 'b';
  InternalToDbTable['b'] = 'c';
  char text[] = "aa";
  EXPECT_STREQ(xlat_cstr_from_db(text), "bb");
  EXPECT_STREQ(xlat_cstr_to_db(text), "cc");
  LenString p[4] = {2, 'a', 'x'};
  EXPECT_EQ(str(xlat_pstr_from_db(p)), "bx");
}

// Entities

TEST_F(CharsetTest, EntityNamesAndNumbers) {
  // Numeric references are accepted only if every character is a digit of the base and the value
  // lies within 1 to 255 in these rows: "#300" is too large, "#6a" has a letter in a decimal
  // number, and "#xFFFFFFFFFF" exceeds 32 bits and must fail instead of wrapping round. Names are
  // case-sensitive, so "AMP" is unknown.
  struct Row {
    const char *name;
    int result;
    unsigned char c;
  } rows[] = {
      {"#x41", 1, 'A'},  {"#X4a", 1, 'J'},    {"#65", 1, 'A'},   {"#0", 0, 0xA4},
      {"#300", 0, 0xA4}, {"#x", 0, 0xA4},     {"#x4G", 0, 0xA4}, {"#xFFFFFFFFFF", 0, 0xA4},
      {"#", 0, 0xA4},    {"#6a", 0, 0xA4},    {"amp", 1, '&'},   {"eacute", 1, 0xE9},
      {"AMP", 0, 0xA4},  {"nosuch", 0, 0xA4}, {"", 0, 0xA4},
  };
  for (auto r : rows) {
    // Starting from 0 shows that a failed lookup does store 0xA4 and does not leave the output as
    // it was.
    unsigned char out = 0;
    EXPECT_EQ(entity_to_char(r.name, &out), r.result) << r.name;
    EXPECT_EQ(out, r.c) << r.name;
  }
}

// PostScript re-encoding

int code_line_count(const std::string &text, const std::string &glyph) {
  int n = 0;
  // The slash before the name and the " put" after it make the match exact, so a search for "A"
  // does not count the line for "Agrave".
  for (size_t pos = 0; (pos = text.find("/" + glyph + " put", pos)) != std::string::npos; pos++)
    n++;
  return n;
}

TEST_F(CharsetTest, BuiltInPostScriptEncoding) {
  std::string text(PostScriptEncodingText, PostScriptEncodingTextLength);
  // The stored length must leave out the terminator, and the text must contain no zero byte before
  // its end.
  EXPECT_EQ(strlen(PostScriptEncodingText), static_cast<size_t>(PostScriptEncodingTextLength));
  // At its standard code: no line needed.
  EXPECT_EQ(PostScriptCodeTable['A'], 'A');
  EXPECT_EQ(code_line_count(text, "A"), 0);
  // An accent goes to its reserved code, which the standard font has.
  EXPECT_EQ(PostScriptCodeTable[0xA8], 200);  // dieresis
  EXPECT_EQ(code_line_count(text, "dieresis"), 0);
  // A glyph the standard encoding lacks gets a free code and a line.
  int agrave = PostScriptCodeTable[0xC0];
  char line[64];
  snprintf(line, sizeof line, "dup 8#%03o /Agrave put\n", agrave);
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_EQ(PostScriptCodeTable['-'], '-');
  // The hyphen keeps its code, 45 or octal 055, yet needs a line because that code is given the
  // minus glyph.
  EXPECT_NE(text.find("dup 8#055 /minus put\n"), std::string::npos);
  // Characters without a glyph print as the currency glyph.
  int currency = PostScriptCodeTable[0x01];
  EXPECT_EQ(PostScriptCodeTable[0x90], currency);
  EXPECT_EQ(PostScriptCodeTable[0xA4], currency);
  EXPECT_STREQ(PostScriptEncodingVector[currency], "currency");
  // Lines come in ascending code order.
  int last = -1;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    // "dup 8#" is six characters long, so parsing starts at the octal digits and stops at the
    // blank after them.
    int code = static_cast<int>(strtol(l.c_str() + 6, nullptr, 8));
    EXPECT_GT(code, last) << l;
    last = code;
  }
}

// Loading

TEST_F(CharsetTest, BuiltFileMatchesTheBuiltInTables) {
  TableSnapshot builtin;
  ASSERT_EQ(load(built_file()), 1);
  TableSnapshot loaded;
  EXPECT_TRUE(loaded == builtin);
  EXPECT_EQ(charset_id, 1u);
  // These two tables are not part of TableSnapshot.
  for (int c = 0; c < 256; c++) {
    EXPECT_EQ(ExternalToInternalTable[c], c);
    EXPECT_EQ(PostScriptFlagTable[c], 0);
  }
  // The built-in set has no boundary pairs, so a nonzero count proves that the file was really
  // read. The snapshots alone would also match if the load had done nothing.
  EXPECT_GT(WordBoundaryPairs.count, 0);
  EXPECT_EQ(CharEntityTable.count, 100);
  unsigned char out = 0;
  EXPECT_EQ(entity_to_char("yuml", &out), 1);
  EXPECT_EQ(out, 0xFF);
  EXPECT_STREQ(GlyphNameTable[0xC0], "Agrave");
  LenString s[32] = {};
  // Nine bytes are the length byte and eight characters. The letters after the parentheses are
  // capitalized through the file's boundary pairs; NoPairsNoCollationLoads shows them left small
  // without pairs.
  memcpy(s, "\x08(abc)def", 9);
  EXPECT_EQ(str(pstr_capitalize_words(s)), "(Abc)Def");
}

TEST_F(CharsetTest, NoFileAnywhereKeepsTheBuiltInTables) {
  TableSnapshot builtin;
  // A file that cannot be found is no error, whether the name has a directory or not. Only a null
  // or empty name gives 0.
  EXPECT_EQ(load(dir_ + "/absent.dat"), 1);
  EXPECT_EQ(load("charset_absent_everywhere.dat"), 1);
  EXPECT_TRUE(TableSnapshot() == builtin);
  EXPECT_EQ(load_charset_file(nullptr), 0);
  EXPECT_EQ(load(""), 0);
}

TEST_F(CharsetTest, FallsBackToTheHomeDirectory) {
  CharsetImage image;
  image.id = 4242;
  write("charset_home.dat", image.bytes());
  // The bare name can be found only through HOME, which SetUp pointed at the directory write uses.
  // The unusual id shows that this file was the one loaded.
  ASSERT_EQ(load("charset_home.dat"), 1);  // not in the working directory
  EXPECT_EQ(charset_id, 4242u);
}

TEST_F(CharsetTest, LoadsACustomSet) {
  CharsetImage image;
  image.upper['q'] = 'Z';
  image.pairs = {{'(', ')'}};
  image.collation = {"#0320-9", "(aA)"};
  image.glyphs[0x80] = "Euro";
  image.glyphs['B'] = "B";  // the built-in name: no copy
  // The code and the name are joined at run time because the 'e' of "euro" would be taken as
  // another hexadecimal digit of \x80.
  image.entities = {std::string("\x80") + "euro", std::string("\x01") + "one"};
  ASSERT_EQ(load(write("custom.dat", image.bytes())), 1);
  EXPECT_EQ(charset_id, 77u);
  EXPECT_EQ(UpperCaseTable['q'], 'Z');
  ASSERT_EQ(DefaultCollationList.count, 2);
  EXPECT_EQ(str(DefaultCollationList.entries[1]), "(aA)");
  EXPECT_STREQ(GlyphNameTable[0x80], "Euro");
  EXPECT_STREQ(GlyphNameTable['B'], "B");
  EXPECT_STREQ(GlyphNameTable[0xC0], "Agrave");  // empty entry: built-in
  int euro = PostScriptCodeTable[0x80];
  char line[64];
  snprintf(line, sizeof line, "dup 8#%03o /Euro put\n", euro);
  EXPECT_NE(std::string(PostScriptEncodingText).find(line), std::string::npos);
  unsigned char out = 0;
  EXPECT_EQ(entity_to_char("euro", &out), 1);
  EXPECT_EQ(out, 0x80);
  EXPECT_EQ(entity_to_char("amp", &out), 0);  // the file's table replaces
  // Loading again replaces the first load whole.
  ASSERT_EQ(load(built_file()), 1);
  // The second file gives no name for 0x80 and no collation list, so what the first load put there
  // must be gone and not merely overlaid.
  EXPECT_STREQ(GlyphNameTable[0x80], ".notdef");
  EXPECT_EQ(DefaultCollationList.count, 0);
}

TEST_F(CharsetTest, NoPairsNoCollationLoads) {
  CharsetImage image;
  ASSERT_EQ(load(write("plain.dat", image.bytes())), 1);
  EXPECT_EQ(charset_id, 77u);
  EXPECT_EQ(WordBoundaryPairs.count, 0);
  EXPECT_EQ(DefaultCollationList.count, 0);
  EXPECT_EQ(CharEntityTable.count, 0);
  LenString s[32] = {};
  // The 16 bytes are the length byte, 14 characters and the terminator. Blank and hyphen start a
  // new word even with no pairs loaded, while parentheses do not.
  memcpy(s, "\x0e(abc)def-ghi j", 16);
  EXPECT_EQ(str(pstr_capitalize_words(s)), "(abc)def-Ghi J");
}

TEST_F(CharsetTest, TrailingBytesAreIgnored) {
  CharsetImage image;
  ASSERT_EQ(load(write("trailing.dat", image.bytes() + "extra")), 1);
  EXPECT_EQ(charset_id, 77u);
}

TEST_F(CharsetTest, ShortFilesAreRefusedWhole) {
  CharsetImage image;
  image.upper['q'] = 'Z';
  image.pairs = {{'(', ')'}, {'[', ']'}};
  image.collation = {"abc"};
  image.glyphs[0x80] = "Euro";
  image.entities = {std::string("\x80") + "euro"};
  // This image has two pairs at 1033 to 1036, the collation count at 1037, "abc" with its length
  // from 1038, and the translation tables from 1042. Its last 8 bytes are the entity count and the
  // single entity, so the cut at size - 8 falls just before that count. Changing the content above
  // moves these positions.
  std::string full = image.bytes();
  TableSnapshot builtin;
  // Cut inside every field of the layout, and one byte short of the end.
  const size_t cuts[] = {0,
                         3,
                         6,
                         100,
                         519,
                         700,
                         1000,
                         1032,
                         1033,
                         1036,
                         1037,
                         1040,
                         2000,
                         3500,
                         full.size() - 8,
                         full.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    // Each capture has to be ended by GetCapturedStderr before the next round starts another, as
    // only one can be active at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(write("short.dat", full.substr(0, cut))), 1);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("short.dat"), std::string::npos);
    // The image differs from the built-in set at 'q', so a loader that copied tables before
    // reaching the missing part would be caught here.
    EXPECT_TRUE(TableSnapshot() == builtin);
    EXPECT_EQ(WordBoundaryPairs.count, 0);
    EXPECT_EQ(DefaultCollationList.count, 0);
    EXPECT_STREQ(GlyphNameTable[0x80], ".notdef");
  }
}

TEST_F(CharsetTest, DamagedContentIsRefused) {
  // Glyph names are written into the PostScript encoding text, where a blank, slash, parenthesis
  // or control character would end the name and turn the rest into program text.
  struct Case {
    const char *what;
    void (*damage)(CharsetImage *);
  } cases[] = {
      {"glyph with a blank", [](CharsetImage *i) { i->glyphs[0x41] = "A B"; }},
      {"glyph with a slash", [](CharsetImage *i) { i->glyphs[0x41] = "A/show"; }},
      {"glyph with a paren", [](CharsetImage *i) { i->glyphs[0x41] = "x) exec ("; }},
      {"glyph with a control", [](CharsetImage *i) { i->glyphs[0x41] = "A\nB"; }},
      {"glyph too long", [](CharsetImage *i) { i->glyphs[0x41] = std::string(128, 'g'); }},
      {"entity without a name", [](CharsetImage *i) { i->entities = {std::string("\x41")}; }},
      {"entity count beyond the file",
       [](CharsetImage *i) {
         i->entities = {std::string("\x41") + "aa"};
         // One entry is present but three are announced, so the reader runs out of bytes at the
         // second.
         i->entity_count = 3;
       }},
  };
  TableSnapshot builtin;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A new image for each case keeps the damage of one from hiding or causing the refusal of the
    // next.
    CharsetImage image;
    image.upper['q'] = 'Z';
    c.damage(&image);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(write("damaged.dat", image.bytes())), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged.dat"), std::string::npos);
    EXPECT_TRUE(TableSnapshot() == builtin);
    // The built-in table has 100 entities and the images have at most one, so 100 means that the
    // built-in table is still in place.
    EXPECT_EQ(CharEntityTable.count, 100);
  }
}

TEST_F(CharsetTest, CountsThatOverrunTheFileAreRefused) {
  // The built file with its boundary-pair count and collation count raised:
  // whatever follows is misread and the file runs out or turns invalid.
  std::string built = read_all(built_file());
  ASSERT_GT(built.size(), 1100u);
  TableSnapshot builtin;
  // The pair count at 1032 is followed by two bytes for each pair, and the collation count comes
  // next: three pairs would put it at 1039. The cast keeps a count above 127 from turning negative
  // where char is signed.
  size_t collation_count_at = 1033 + 2 * static_cast<unsigned char>(built[1032]);
  for (size_t at : {size_t{1032}, collation_count_at}) {
    for (int value : {200, 255}) {
      std::string bad = built;
      bad[at] = static_cast<char>(value);
      testing::internal::CaptureStderr();
      EXPECT_EQ(load(write("overrun.dat", bad)), 1);
      testing::internal::GetCapturedStderr();
      EXPECT_TRUE(TableSnapshot() == builtin) << at << " " << value;
      EXPECT_EQ(WordBoundaryPairs.count, 0);
    }
  }
  std::string bad = built;
  // Makes sure that the file ends with the entry for "yuml": length 5, code 0xFF and four letters.
  // The byte six from the end is therefore a length, and raising it to 255 claims far more than
  // the five bytes left.
  ASSERT_EQ(bad.substr(bad.size() - 6), std::string("\x05\xFF") + "yuml");
  bad[bad.size() - 6] = static_cast<char>(0xFF);  // last entity overruns
  testing::internal::CaptureStderr();
  EXPECT_EQ(load(write("overrun.dat", bad)), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(WordBoundaryPairs.count, 0);
}

}  // namespace

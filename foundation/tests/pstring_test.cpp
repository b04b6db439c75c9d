/*
 * Checks strings that keep their length in byte 0 and their text from byte 1 on, together with
 * C-string and text helpers. Most cases build operands from std::string in a zero-filled buffer
 * and turn results back into std::string, so one comparison covers length and text. Blocks
 * returned by the duplicating and assigning functions are freed by the test that asked for them.
 * Cases that change shared tables or marks put them back, because later tests read the same
 * globals.
 */
#include "foundation/pstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"

namespace {

// A LenString buffer (257 bytes, zero-filled) made from a std::string.
struct Ps {
  // The two extra bytes are the length byte and one byte past a full text, where a conversion to a
  // C string can put its NUL.
  LenString b[PSTR_MAX_LEN + 2] = {};
  explicit Ps(const std::string &s) {
    // Longer input is cut silently, so a case that needs more than 255 source characters has to
    // use a plain C string instead.
    size_t n = std::min<size_t>(s.size(), PSTR_MAX_LEN);
    b[0] = static_cast<LenString>(n);
    memcpy(b + 1, s.data(), n);
  }
  // Lets a temporary be passed straight to a function. Its buffer lives until the end of the full
  // expression, so a result pointing into it must be used there.
  operator LenString *() { return b; }
};

std::string str(const LenString *s) {
  // Taking the count from s[0] keeps embedded NULs and leaves out whatever follows the text.
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Only the sign of a comparison is relied on, so results are reduced to -1, 0 or 1 before they are
// matched.
int sign(int v) { return (v > 0) - (v < 0); }

// Conversions

TEST(PstrConvert, CToPstrClipsAt255AndAddsNoTerminator) {
  std::string long_text(300, 'x');
  // Index 254 is the 255th character, the last one that fits. It must land in out[255], which
  // shows that the cut falls neither early nor late.
  long_text[254] = 'y';
  LenString out[PSTR_MAX_LEN + 2];
  // The fill makes a stray write visible: a terminator after the full text would replace the 0x55
  // in out[256].
  memset(out, 0x55, sizeof out);
  EXPECT_EQ(c_to_pstr(long_text.c_str(), out), out);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[255], 'y');
  EXPECT_EQ(out[256], 0x55);
  EXPECT_EQ(c_to_pstr(nullptr, out), nullptr);
}

TEST(PstrConvert, NullDestinationMeansTheStaticBuffer) {
  LenString *p = c_to_pstr("abc", nullptr);
  EXPECT_EQ(p, pstr_static_buffer);
  // The text is checked before the next conversion, because that one writes to the same static
  // buffer and overwrites it.
  EXPECT_EQ(str(p), "abc");
  char *c = pstr_to_c(Ps("hello"), nullptr);
  EXPECT_EQ(reinterpret_cast<unsigned char *>(c), pstr_static_buffer);
  EXPECT_STREQ(c, "hello");
  EXPECT_EQ(pstr_to_c(nullptr, nullptr), nullptr);
  // A full string still gets its NUL inside the static buffer.
  Ps full(std::string(255, 'z'));
  EXPECT_EQ(strlen(pstr_to_c(full, nullptr)), 255u);
}

TEST(PstrConvert, InPlaceBothWays) {
  char buf[400];
  std::string long_text(300, 'q');
  memcpy(buf, long_text.c_str(), long_text.size() + 1);
  LenString *p = pstr_from_c_inplace(buf);
  // The length needs a byte in front of the text within the same buffer, so the characters shift
  // by one and the 300 are cut to 255.
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(str(p), std::string(255, 'q'));

  char small[8] = "abc";
  p = pstr_from_c_inplace(small);
  EXPECT_EQ(str(p), "abc");
  EXPECT_STREQ(pstr_to_c_inplace(p), "abc");
  EXPECT_EQ(pstr_from_c_inplace(nullptr), nullptr);
}

TEST(PstrConvert, BufferFormsAcceptNull) {
  char c[8] = "junk";
  EXPECT_STREQ(pstr_to_c_buf(nullptr, c), "");
  EXPECT_STREQ(pstr_to_c_buf(Ps("ab"), c), "ab");
  // The length starts as 5 so that the 0 expected below proves a null source stores an empty
  // string and does not leave the old one.
  LenString p[8] = {5};
  EXPECT_EQ(c_to_pstr_buf(nullptr, p)[0], 0);
  EXPECT_EQ(str(c_to_pstr_buf("xyz", p)), "xyz");
}

// Comparison

struct CompareCase {
  const char *a, *b;
  // Expected signs. The first differing byte decides, and if there is none the shorter string
  // sorts first, as "abc" does before "abcd".
  int exact, nocase;
};

TEST(PstrCompare, SignsOfByteAndLengthDifferences) {
  const CompareCase cases[] = {
      {"abc", "abcd", -1, -1}, {"abcd", "abc", 1, 1},
      {"abc", "abc", 0, 0},    {"ABC", "abc", -1, 0},
      {"abd", "ABC", 1, 1},    {"", "", 0, 0},
      {"", "a", -1, -1},       {"\xE9t\xE9", "\xC9T\xC9", 1, 0},
      {"a\nb", "a\rb", -1, 0},  // line ends fold together
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(sign(pstr_compare(Ps(c.a), Ps(c.b))), c.exact);
    // One expected value serves the length-prefixed function and both C-string functions below, so
    // all three have to fold alike. CR and LF differ only in the exact comparison.
    EXPECT_EQ(sign(pstr_compare_nocase(Ps(c.a), Ps(c.b))), c.nocase);
    EXPECT_EQ(sign(str_compare_nocase(c.a, c.b)), c.nocase);
    EXPECT_EQ(sign(str_casecmp(c.a, c.b)), c.nocase);
  }
}

TEST(PstrCompare, PrefixForms) {
  EXPECT_EQ(pstr_compare_nocase_n(Ps("HELLO world"), Ps("hello there"), 5), 0);
  // The limit of 5 is more than "hel" holds, so the lengths decide and the shorter operand sorts
  // first.
  EXPECT_LT(pstr_compare_nocase_n(Ps("hel"), Ps("hello"), 5), 0);
  EXPECT_EQ(pstr_compare_nocase_n(Ps("abc"), Ps("xyz"), 0), 0);
  EXPECT_EQ(str_compare_nocase_n("HELLO world", "hello there", 5), 0);
  // Six characters match without regard to case; the seventh, 'w' against 't', is the first that
  // differs.
  EXPECT_NE(str_compare_nocase_n("HELLO world", "hello there", 7), 0);
  EXPECT_LT(str_compare_nocase_n("ab", "abc", 5), 0);
  EXPECT_EQ(str_ncasecmp("ab", "AB", 5), 0);
}

// Search

TEST(PstrSearch, FindPositions) {
  // Positions count from 1, matching the text's index in the buffer, which leaves 0 free to mean
  // "not found". An empty pattern also gives 0.
  EXPECT_EQ(pstr_find_nocase(Ps("hello"), Ps("Lo")), 4);
  EXPECT_EQ(pstr_find_nocase(Ps("heLLo"), Ps("l")), 3);
  EXPECT_EQ(pstr_find(Ps("hello"), Ps("Lo")), 0);
  EXPECT_EQ(pstr_find(Ps("hello"), Ps("lo")), 4);
  EXPECT_EQ(pstr_find(Ps("hello"), Ps("h")), 1);
  EXPECT_EQ(pstr_find(Ps("hello"), Ps("hello")), 1);
  EXPECT_EQ(pstr_find_nocase(Ps("hello"), Ps("")), 0);
  EXPECT_EQ(pstr_find_nocase(Ps("hello"), Ps("hellos")), 0);
}

TEST(PstrSearch, CharacterSearches) {
  Ps s("abcabc");
  EXPECT_EQ(pstr_find_char(s, 'c'), s.b + 3);
  EXPECT_EQ(pstr_find_char(s, 'z'), nullptr);
  Ps with_nul_after("ab");  // the NUL after the text is not searched
  EXPECT_EQ(pstr_find_char(with_nul_after, 0), nullptr);

  const char *t = "a/b/c";
  EXPECT_EQ(str_find_char(t, '/'), t + 1);
  // Unlike strchr, a search for NUL does not return the terminator.
  EXPECT_EQ(str_find_char(t, '\0'), nullptr);
  EXPECT_EQ(str_find_last_char(t, '/'), t + 3);
  EXPECT_EQ(str_find_last_char(t, 'a'), t);
  EXPECT_EQ(str_find_last_char(t, 'x'), nullptr);
  EXPECT_EQ(str_find_last_char("", 'x'), nullptr);
}

TEST(PstrSearch, SubstringBothDirections) {
  const char *once = "xxabyy";
  EXPECT_EQ(str_find_substring(once, "ab", 1), once + 2);
  EXPECT_EQ(str_find_substring(once, "ab", 0), once + 2);
  const char *at_start = "abxxxx";
  EXPECT_EQ(str_find_substring(at_start, "ab", 0), at_start);
  const char *twice = "ab-ab";
  // The last argument chooses the match: 1 gives the first, at offset 0, and 0 gives the last, at
  // offset 3. With a single match both agree.
  EXPECT_EQ(str_find_substring(twice, "ab", 1), twice);
  EXPECT_EQ(str_find_substring(twice, "ab", 0), twice + 3);
  const char *same = "abc";
  EXPECT_EQ(str_find_substring(same, "abc", 0), same);
  EXPECT_EQ(str_find_substring(same, "abc", 1), same);
  EXPECT_EQ(str_find_substring("abc", "abd", 0), nullptr);
  EXPECT_EQ(str_find_substring("abc", "abcd", 1), nullptr);
  EXPECT_EQ(str_find_substring(static_cast<const char *>(nullptr), "a", 1), nullptr);
  EXPECT_EQ(str_find_substring("a", nullptr, 1), nullptr);
}

// Building and copying

TEST(PstrBuild, AppendClipsAt255) {
  Ps dst(std::string(250, 'a'));
  // The result is the number of characters added: 250 + 5 reaches 255, so five of the ten are
  // dropped. A full destination then takes 0.
  EXPECT_EQ(pstr_append(dst, Ps("0123456789")), 5);
  EXPECT_EQ(dst.b[0], 255);
  EXPECT_EQ(str(dst).substr(250), "01234");
  EXPECT_EQ(pstr_append(dst, Ps("more")), 0);
  EXPECT_EQ(dst.b[0], 255);

  Ps s("ab");
  EXPECT_EQ(pstr_append(s, s), 2);  // appending a string to itself
  EXPECT_EQ(str(s), "abab");
  EXPECT_EQ(pstr_append_n(s, Ps("xyz"), 2), 2);
  EXPECT_EQ(str(s), "ababxy");
  EXPECT_EQ(pstr_append_n(s, Ps("xyz"), -1), 0);
}

TEST(PstrBuild, CopyNAndRepeat) {
  Ps dst("old");
  EXPECT_EQ(pstr_copy_n(dst, Ps("abcdef"), 4), 4);
  EXPECT_EQ(str(dst), "abcd");
  // The count is an upper limit: ten are asked for, the source has two, and the result replaces
  // the old text completely.
  EXPECT_EQ(pstr_copy_n(dst, Ps("ab"), 10), 2);
  EXPECT_EQ(str(dst), "ab");

  EXPECT_EQ(str(pstr_repeat(dst, Ps("ab"), 3)), "ababab");
  EXPECT_EQ(str(pstr_repeat(dst, Ps("ab"), 0)), "");
  EXPECT_EQ(str(pstr_repeat(dst, Ps("ab"), -4)), "");
  EXPECT_EQ(pstr_repeat(dst, Ps(std::string(100, 'k')), 3)[0], 255);
  // Three characters times two billion does not fit in a 32-bit int, so the limit of 255 must not
  // depend on that product.
  EXPECT_EQ(pstr_repeat(dst, Ps("abc"), 2000000000)[0], 255);
  // An empty source never fills the destination, so stopping at 255 alone would not cut two
  // billion rounds short.
  EXPECT_EQ(pstr_repeat(dst, Ps(""), 2000000000)[0], 0);
  Ps self("xy");
  // Source and destination are the same buffer, so the pattern has to survive while the result
  // grows over its length byte.
  EXPECT_EQ(str(pstr_repeat(self, self, 3)), "xyxyxy");
}

TEST(PstrBuild, InsertChar) {
  Ps s("ac");
  pstr_insert_char(s, 2, 'b');
  EXPECT_EQ(str(s), "abc");
  pstr_insert_char(s, 1, '<');
  // Position 5 is one past the four characters of "<abc", so inserting there appends.
  pstr_insert_char(s, 5, '>');
  EXPECT_EQ(str(s), "<abc>");
}

TEST(PstrBuild, DupAndPrefix) {
  LenString *d = pstr_dup(Ps("hello"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(str(d), "hello");
  LenString *p = pstr_dup_prefix(d, 3);
  EXPECT_EQ(str(p), "hel");
  LenString *q = pstr_dup_prefix(d, 99);
  EXPECT_EQ(str(q), "hello");
  mem_free_and_null(&d);
  mem_free_and_null(&p);
  mem_free_and_null(&q);
}

TEST(PstrAssign, ReusesABlockAtMostSevenLonger) {
  // 15 characters against 10 is a difference of 5, within the allowed seven, so the block is kept.
  // Below, 18 against 10 is 8, and a new block is expected.
  LenString *field = pstr_dup(Ps(std::string(15, 'o')));
  LenString *block = field;
  ASSERT_EQ(pstr_assign(&field, Ps("0123456789")), 1);
  EXPECT_EQ(field, block);
  EXPECT_EQ(str(field), "0123456789");
  mem_free_and_null(&field);

  field = pstr_dup(Ps(std::string(18, 'o')));
  block = field;
  ASSERT_EQ(pstr_assign(&field, Ps("0123456789")), 1);
  // The addresses are sure to differ only if the new block is taken before the old one is freed;
  // otherwise the allocator could return the same address.
  EXPECT_NE(field, block);
  EXPECT_EQ(str(field), "0123456789");

  // Growing allocates; the source may be the field's own text.
  ASSERT_EQ(pstr_assign(&field, Ps("a much longer text than before")), 1);
  EXPECT_EQ(str(field), "a much longer text than before");
  ASSERT_EQ(pstr_assign(&field, field), 1);
  EXPECT_EQ(str(field), "a much longer text than before");

  // A null source frees the text and leaves the field null, and the assignment after it shows that
  // a null field can be filled again.
  ASSERT_EQ(pstr_assign(&field, nullptr), 1);
  EXPECT_EQ(field, nullptr);
  ASSERT_EQ(pstr_assign(&field, Ps("new")), 1);
  EXPECT_EQ(str(field), "new");
  mem_free_and_null(&field);
}

// Case

TEST(PstrCase, UpperAndLowerThroughTheTables) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the 'e' is one.
  Ps s(
      "Stra\xDF"
      "e \xE9t\xE9 \xFF");
  // \xDF keeps its value and \xFF is mapped onto it, so two different input bytes end up alike.
  EXPECT_EQ(str(pstr_to_upper(s)),
            "STRA\xDF"
            "E \xC9T\xC9 \xDF");
  Ps t("\xC0 LA CARTE");
  EXPECT_EQ(str(pstr_to_lower(t)), "\xE0 la carte");
}

class CapitalizeTest : public ::testing::Test {
 protected:
  void TearDown() override { charset_reset_builtin(); }
};

TEST_F(CapitalizeTest, WordsEndAtBlanksDashesAndQuotes) {
  // An apostrophe inside a word does not end it, hence "O'neil", while a leading one is passed
  // over and the letter after it gets the capital. A digit takes the word's first place, so "42nd"
  // stays small. Letters after the first are lowered.
  const std::pair<const char *, const char *> cases[] = {
      {"jean-luc o'neil", "Jean-Luc O'neil"},
      {"'tis the season", "'Tis The Season"},
      {"MIXED cASE", "Mixed Case"},
      {"say \"hi\"", "Say \"Hi\""},
      {"tab\tand\rline", "Tab\tAnd\rLine"},
      {"42nd street", "42nd Street"},
      {"(abc)def", "(abc)def"},  // no boundary pairs loaded
      {"\xE9mile zola", "\xC9mile Zola"},
  };
  for (const auto &[in, out] : cases) {
    Ps s(in);
    EXPECT_EQ(str(pstr_capitalize_words(s)), out) << in;
  }
}

TEST_F(CapitalizeTest, BoundaryPairsEndWords) {
  // The arrays are read by column: '(' goes with ')' and the apostrophe with '/'. Letters after
  // '(', ')' and '/' get capitals, yet the apostrophe in "o'neil" still does not end the word.
  unsigned char first[] = {'(', '\''};
  unsigned char second[] = {')', '/'};
  // The test's own arrays stand in for loaded pairs; reset frees nothing
  // that is not a heap block, so clear them before TearDown.
  WordBoundaryPairs = {2, first, second};
  Ps s("(abc)def/ghi o'neil");
  EXPECT_EQ(str(pstr_capitalize_words(s)), "(Abc)Def/Ghi O'neil");
  WordBoundaryPairs = {0, nullptr, nullptr};
}

// Text helpers

TEST(TextNewlines, ConvertsLineEndsInPlace) {
  // The count of 6 ends at 'c', so "XY" lies outside the text. CR LF shrinks to one CR, the result
  // is 5, and a NUL goes to index 5.
  char buf[16] = {'a', '\r', '\n', 'b', '\n', 'c', 'X', 'Y'};
  EXPECT_EQ(text_newlines_to_cr(buf, 6), 5);
  EXPECT_EQ(std::string(buf, 6), std::string("a\rb\rc\0", 6));

  char lone[8] = {'a', '\r', 'b', 'Z'};
  EXPECT_EQ(text_newlines_to_cr(lone, 3), 3);
  EXPECT_EQ(lone[3], 'Z');  // not shorter: nothing written after it

  char with_nul[8] = {'a', '\n', '\0', 'b'};
  // A NUL among the counted bytes is reported as -1 in place of a length.
  EXPECT_EQ(text_newlines_to_cr(with_nul, 4), -1);

  // A CR LF pair split by the count: the LF is not the text's.
  char split[8] = {'a', '\r', '\n'};
  EXPECT_EQ(text_newlines_to_cr(split, 2), 2);
  EXPECT_EQ(split[2], '\n');
}

TEST(TextNewlines, LimitedStopsAtTheLineLimit) {
  // Starts from a value no call here produces, so the 0 below proves that the call itself clears
  // the mark.
  text_truncation_mark = 99;
  char few[16] = "a\nb\n";
  EXPECT_EQ(text_newlines_to_cr_limited(few, 4, 3), 4);
  EXPECT_EQ(text_truncation_mark, 0);

  char many[32] = "1\r\n2\n3\r4\n5\n";
  long len = text_newlines_to_cr_limited(many, static_cast<long>(strlen(many)), 3);
  // CR LF, LF and CR each count as one line end, so the limit of 3 is reached after "3". What
  // stays is three digits and three CRs, then a NUL, and the mark becomes 3.
  EXPECT_EQ(len, 6);
  EXPECT_EQ(std::string(many, 7), std::string("1\r2\r3\r\0", 7));
  EXPECT_EQ(text_truncation_mark, 3);
  text_truncation_mark = 0;
}

TEST(TextBraces, SkipsOneBalancedGroup) {
  const char *text = "{a{b}c} more";
  const char *cursor = text;
  EXPECT_EQ(text_skip_brace_group(&cursor), 0);
  // The cursor stops just past the closing brace that matches the first one: "{a{b}c}" has seven
  // characters.
  EXPECT_EQ(cursor, text + 7);

  const char *open = "{a{b}";
  cursor = open;
  // One brace is still open at the end of the text, so the result is 1 and the cursor is left
  // where it was.
  EXPECT_EQ(text_skip_brace_group(&cursor), 1);
  EXPECT_EQ(cursor, open);

  char editable[] = "{x} y";
  char *c = editable;
  EXPECT_EQ(text_skip_brace_group(&c), 0);
  EXPECT_EQ(c, editable + 3);
}

TEST(RealToPstr, GeneralFormat) {
  LenString out[PSTR_MAX_LEN + 2];
  EXPECT_EQ(str(real_to_pstr(out, 1.5)), "1.5");
  EXPECT_EQ(str(real_to_pstr(out, -2)), "-2");
}

// Whole numbers take a shorter way than other numbers: the hard cases on
// both sides of its limits give the general format's texts.
TEST(RealToPstr, HardCasesKeepTheirTexts) {
  // Fifteen significant digits decide the text. 0.1 + 0.2 is slightly above 0.3 and rounds to it;
  // 999999999999999 just fits, while adding 0.5 rounds it up to sixteen digits and turns it
  // scientific. Negative zero loses its sign.
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1e-5, "0.00001"},
      {std::ldexp(1.0, 53), "9.00719925474099E+15"},
      {1e15, "1.00E+15"},
      {1e16, "1.00E+16"},
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {999999999999999.5, "1.00E+15"},
      {123456789012345.6, "123456789012346"},
      {1e14, "100000000000000"},
      {-7.0, "-7"},
      {2.5, "2.5"},
      {0.5, "0.5"},
      {-0.5, "-0.5"},
      {1.005, "1.005"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {-std::numeric_limits<double>::denorm_min(), "-4.94065645841247E-324"},
  };
  LenString out[PSTR_MAX_LEN + 2];
  for (const auto &c : cases) {
    EXPECT_EQ(str(real_to_pstr(out, c.value)), c.text) << c.value;
    // The byte after the text is a NUL that the length does not count.
    EXPECT_EQ(out[1 + out[0]], 0) << c.value;
  }
}

// Every whole number, negative or not, reads as the general format of 15
// digits writes it, up to the limit where that turns scientific and past it.
TEST(RealToPstr, WholeNumbersMatchTheGeneralFormat) {
  std::vector<double> values;
  for (double p = 1; p <= 1e17; p *= 10) {
    // The steps put values on both sides of each power of ten, and 0.5 adds numbers that are not
    // whole. From 1e16 on, doubles are too far apart for these steps, so they only repeat p.
    for (double step : {-1.0, 0.0, 1.0, 0.5}) values.push_back(p + step);
  }
  // Multiples of 7919 up to 15830081 give whole numbers with varied digits, which the powers of
  // ten lack.
  for (int n = 0; n < 2000; n++) values.push_back(n * 7919.0);
  LenString fast[PSTR_MAX_LEN + 2], general[PSTR_MAX_LEN + 2];
  for (double v : values) {
    for (double x : {v, -v}) {
      // The shift binds tighter than the or, so the low four bits hold the digit count 15 and the
      // format code sits above them.
      format_number(&x, general, NUMFMT_GENERAL << 4 | 15, nullptr);
      EXPECT_EQ(str(real_to_pstr(fast, x)), str(general)) << x;
    }
  }
}

}  // namespace

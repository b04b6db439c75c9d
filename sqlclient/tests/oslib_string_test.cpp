/*
 * Checks the byte-string helpers: comparison, trimming and padding, searching, overlapping moves
 * and the character class table. Tables of cases carry the expected results, and bytes above 0x7F
 * appear throughout because they show whether a helper treats char as unsigned. Fields with a
 * fixed length are compared with memcmp, as they need not end in a NUL.
 */
#include "sqlclient/assoc/oslib_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sqlclient/assoc/oslib_ctype.h"

namespace {

TEST(CliString, ComparesBytesUnsignedAndAnswersMinusOneZeroOrOne) {
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {
      {"a", "a\xE9", -1}, {"\xE9", "z", 1}, {"abc", "abc", 0},
      {"abd", "abc", 1},  {"", "x", -1},    {"abcdefgh", "abcdefgz", -1},
  };
  // 0xE9 against z tells the two readings apart: unsigned it is 233 and sorts after z at 122,
  // while as a signed char it would be -23 and sort before it.
  for (const Case &c : cases) EXPECT_EQ(c.order, cli_strcmp(c.a, c.b)) << c.a << " " << c.b;
  EXPECT_EQ(0, cli_strcmp_nocase("DataBase", "dATAbASE"));
  EXPECT_EQ(-1, cli_strcmp_nocase("ABC", "abd"));
  EXPECT_EQ(1, cli_memcmp("\xFF", "\x01", 1));
  EXPECT_EQ(0, cli_memcmp("x", "y", 0));
}

TEST(CliString, ComparesPaddedFieldsByTheLongerTail) {
  // The shorter field counts as if filled with blanks. So ab equals ab with two blanks, but is
  // greater than ab\x01, because the blank 0x20 is compared with 0x01.
  struct Case {
    const char *a;
    int alen;
    const char *b;
    int blen;
    int order;
  } cases[] = {
      {"ab", 2, "ab  ", 4, 0},  {"ab", 2, "ab\x01", 3, 1}, {"ab\x01", 3, "ab", 2, -1},
      {"ab", 2, "ab c", 4, -1}, {"ab  x", 5, "ab", 2, 1},  {"abc", 3, "abd", 3, -1},
      {"", 0, "   ", 3, 0},     {"b", 1, "a   ", 4, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.order, cli_compare_padded(c.a, c.alen, c.b, c.blen)) << c.a << "|" << c.b;
}

TEST(CliString, ComparesFirstWords) {
  EXPECT_EQ(0, cli_strncmp_blank("db1 on server", "db1", 10));
  // The -1 says no more than unequal, since in byte order db12 would come after db1. With a limit
  // of 3 the next case looks at db1 on both sides and finds them equal.
  EXPECT_EQ(-1, cli_strncmp_blank("db12", "db1", 10));
  EXPECT_EQ(0, cli_strncmp_blank("db12", "db13", 3));
  EXPECT_EQ(0, cli_strncmp_blank(nullptr, nullptr, 5));
  EXPECT_EQ(-1, cli_strncmp_blank("db1", nullptr, 5));
  EXPECT_EQ(0, cli_strncmp_blank("x", "y", 0));
}

TEST(CliString, TrimsPadsAndSearches) {
  char text[] = "name   ";
  EXPECT_EQ(4, cli_rtrim_len(text, 7));
  // A length of -1 has the function measure the text itself.
  EXPECT_EQ(4, cli_rtrim_inplace(text, -1));
  EXPECT_STREQ("name", text);
  char copy[8];
  cli_copy_rtrim("ab  ", 4, copy);
  EXPECT_STREQ("ab", copy);
  char padded[6];
  cli_pad_copy("abc", padded, 5);
  EXPECT_EQ(0, std::memcmp(padded, "abc  ", 5));
  cli_pad_copy(nullptr, padded, 5);
  EXPECT_EQ(0, std::memcmp(padded, "     ", 5));
  // A name field is padded with NULs, and a name that fills it has none.
  char field[4] = {'x', 'x', 'x', 'x'};
  cli_field_copy("ab", field, 4);
  EXPECT_EQ(0, std::memcmp(field, "ab\0\0", 4));
  cli_field_copy("abcdef", field, 4);
  EXPECT_EQ(0, std::memcmp(field, "abcd", 4));
  EXPECT_EQ(1, cli_all_bytes_are("\xFF\xFF", 2, 0xFF));
  EXPECT_EQ(0, cli_all_bytes_are("\xFF\xFE", 2, -1));
  const char *s = "a\xE9z";
  EXPECT_EQ(s + 1, cli_strchr(s, 0xE9));
  EXPECT_EQ(nullptr, cli_strchr(s, 'q'));
  EXPECT_EQ(3, cli_strnlen("abcdef", 3));
}

TEST(CliString, OverlappingMovesEqualACopyThroughATemporaryBuffer) {
  struct Case {
    int from, to, n;
  } cases[] = {{0, 100, 5000}, {100, 0, 5000}, {0, 1, 4097}, {3000, 10, 2048}, {5, 5, 100}};
  for (const Case &c : cases) {
    std::vector<unsigned char> buf(6000), expected;
    // i * 7 alone repeats after 256 bytes, so a move that was off by 256 would go unseen; adding i
    // / 251 breaks the repeat.
    for (size_t i = 0; i < buf.size(); i++) buf[i] = static_cast<unsigned char>(i * 7 + i / 251);
    expected = buf;
    std::vector<unsigned char> temp(expected.begin() + c.from, expected.begin() + c.from + c.n);
    std::copy(temp.begin(), temp.end(), expected.begin() + c.to);
    // The source comes first and the destination second, the reverse of memmove.
    cli_memmove(buf.data() + c.from, buf.data() + c.to, c.n);
    EXPECT_EQ(expected, buf) << c.from << "->" << c.to;
  }
}

TEST(CliString, CaseMapsLettersOfThePlainTables) {
  EXPECT_EQ('a', cli_tolower_char('A'));
  EXPECT_EQ('1', cli_tolower_char('1'));
  EXPECT_EQ('Z', cli_toupper_char('z'));
  EXPECT_EQ(0xE9, cli_toupper_char(0xE9));
  // The table is indexed by the byte value plus one, which leaves index 0 for -1.
  EXPECT_EQ(CLI_LOWER, cli_ctype[0xA0 + 1]);
  EXPECT_EQ(CLI_PUNCT, cli_ctype[0xE9 + 1]);
  EXPECT_EQ(CLI_SPACE | CLI_BLANK, cli_ctype[' ' + 1]);
  EXPECT_EQ(CLI_UPPER | CLI_XDIGIT, cli_ctype['C' + 1]);
  EXPECT_EQ(0, cli_class_of(0xFF));
}

}  // namespace

// Multibyte and wide string searches and counted copies.
#include "locale/mbstring.h"

#include <gtest/gtest.h>

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/tests/charset_fixture.h"

namespace {

TEST(MbString, FindsWholeCharacters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  // The second byte of A4 A2 is A2; A2 A4 is a character of its own.
  const char *text = "\xA4\xA2x\xA2\xA4";
  EXPECT_EQ(gl_mbschr(c, text, "\xA2\xA4"), text + 3);
  // The bytes A2 A4 do occur at offset 1, but they straddle two characters and must not match.
  EXPECT_EQ(gl_mbschr(c, "\xA4\xA2\xA4\xA4", "\xA2\xA4"), nullptr);
  // Not finding a character is no error, so null alone does not mean failure.
  EXPECT_EQ(c->error, 0);
  const char *three =
      "a\xA4\xA2"
      "a\xA4\xA2"
      "a";
  // The characters start at offsets 0, 1, 3, 4 and 6.
  EXPECT_EQ(gl_mbsrchr(c, three, "\xA4\xA2"), three + 4);
  EXPECT_EQ(gl_mbsrchr(c, three, "a"), three + 6);
  EXPECT_EQ(gl_mbsrchr(c, three, ""), nullptr);
  EXPECT_EQ(gl_mbschr(c, "a\x80", "b"), nullptr);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  EXPECT_EQ(gl_mbschr_n(c, three, 4, "a", 1), three);
  // The first four bytes end just after the second a, so the a at offset 6 is out of reach.
  EXPECT_EQ(gl_mbsrchr_n(c, three, 4, "a", 1), three + 3);
  EXPECT_EQ(gl_mbsrchr_n(c, three, 5, "\xA4\xA2", 2), nullptr);  // cut inside the character
  // With -1 for both lengths the strings run to their terminators; giving it for only one of them,
  // as below, is an error.
  EXPECT_EQ(gl_mbsrchr_n(c, three, -1, "a", -1), three + 6);
  EXPECT_EQ(gl_mbschr_n(c, three, -1, "a", 1), nullptr);
  EXPECT_EQ(c->error, GL_ERR_ONE_LENGTH);
  EXPECT_EQ(gl_mbschr_n(c, three, 4, "a", 0), nullptr);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
}

TEST(MbString, FindsSubstrings) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const char *text = "\xA4\xA2\xA4\xA4";
  EXPECT_EQ(gl_mbsstr(c, "x\xA4\xA2\xA4\xA4", "\xA2\xA4"), nullptr);  // only at character starts
  EXPECT_EQ(gl_mbsstr(c, text, "\xA4\xA4"), text + 2);
  const char *ab = "ab";
  EXPECT_EQ(gl_mbsstr(c, ab, ""), ab);
  // An empty search string matches at the start of a text, but not when the text is empty too.
  EXPECT_EQ(gl_mbsstr(c, "", ""), nullptr);
  const char *abc = "abcabc";
  // The four bytes searched are "bcab".
  EXPECT_EQ(gl_mbsstr_n(c, abc + 1, 4, "bc", 2), abc + 1);
  EXPECT_EQ(gl_mbsstr_n(c, abc, 5, "ca", 2), abc + 2);
  EXPECT_EQ(gl_mbsstr_n(c, abc, 4, "ab", 2), abc);
  // Only "bca" is searched; the a at its end would need one more byte to match.
  EXPECT_EQ(gl_mbsstr_n(c, abc + 1, 3, "ab", 2), nullptr);  // the match would pass the length
  EXPECT_EQ(gl_mbsstr_n(c, text, 4, "\xA4", 1), nullptr);   // not whole characters
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  EXPECT_EQ(gl_mbsstr_n(c, text, -2, "a", -2), nullptr);
  EXPECT_EQ(c->error, GL_ERR_BAD_ARG);
}

TEST(MbString, SpansOfSets) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const char *text =
      "ab\xA4\xA2"
      "cd";
  // Spans count characters, not bytes: the whole text is five characters in six bytes.
  EXPECT_EQ(gl_mbscspn(c, text, "\xA4\xA2"), 2);
  EXPECT_EQ(gl_mbscspn(c, text, ""), 5);  // an empty set: every character
  EXPECT_EQ(gl_mbsspn(c, text, ""), 0);
  EXPECT_EQ(gl_mbsspn(c, text, "ba\xA4\xA2x"), 3);
  // The order of the text decides, not that of the set, so c at byte 4 wins although d is listed
  // first.
  EXPECT_EQ(gl_mbspbrk(c, text, "dc"), text + 4);
  EXPECT_EQ(gl_mbspbrk(c, text, "xyz"), nullptr);
  EXPECT_EQ(c->error, 0);
  // The a in the set would match at once, yet the illegal byte after it still fails the call.
  EXPECT_EQ(gl_mbscspn(c, text, "a\x80"), -1);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
}

TEST(MbString, CountedCopies) {
  auto latin = make_latin_locale();
  auto euc = make_euc_locale();
  char buf[32];
  memset(buf, 'x', sizeof buf);
  // With -1 the terminator is copied and counted, giving 3 + 1; the limit of 5 is not reached.
  EXPECT_EQ(gl_mbsncpy_n(&latin->ctx, buf, "abc", -1, 5), 4);
  EXPECT_STREQ(buf, "abc");
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_mbscpy_n(c, buf, "a\xA4\xA2", -1), 4);
  // An explicit length copies exactly those bytes, with no terminator in the count.
  EXPECT_EQ(gl_mbscpy_n(c, buf, "a\xA4\xA2", 3), 3);
  EXPECT_EQ(gl_mbscpy_n(c, buf, "a\xA4\xA2", 2), -1);  // an incomplete last character
  strcpy(buf, "ab");
  // The result is the total size: two bytes, two more and the terminator.
  EXPECT_EQ(gl_mbscat_n(c, buf, -1, "\xA4\xA2", -1), 5);
  EXPECT_STREQ(buf, "ab\xA4\xA2");
  EXPECT_EQ(gl_mbscat_n(c, buf, 2, "cd", 2), 4);
  EXPECT_EQ(memcmp(buf, "abcd", 4), 0);
  EXPECT_EQ(gl_mbscat_n(c, buf, -1, "cd", 2), -1);
  EXPECT_EQ(c->error, GL_ERR_ONE_LENGTH);
  // The first number limits the bytes of the source, the second the characters copied; two
  // characters make 4 bytes.
  EXPECT_EQ(gl_mbsncpy_n(c, buf, "\xA4\xA2\xA4\xA4z", 5, 2), 4);
  // Three bytes end inside the second character, so the copy fails.
  EXPECT_EQ(gl_mbsncpy_n(c, buf, "\xA4\xA2\xA4\xA4z", 3, 2), -1);
  strcpy(buf, "ab");
  // Unlike gl_mbscat_n, this returns only what was added: two bytes and the terminator here, and
  // the two z without a terminator in the explicit case below.
  EXPECT_EQ(gl_mbsncat_n(c, buf, -1, "\xA4\xA2z", -1, 1), 3);
  EXPECT_STREQ(buf, "ab\xA4\xA2");
  EXPECT_EQ(gl_mbsncat_n(c, buf, 1, "zzz", 3, 2), 2);
  EXPECT_EQ(memcmp(buf, "azz", 3), 0);
}

TEST(MbString, TrimmedCount) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_mbs_chars_trimmed_n(c, "ab   ", -1), 2);
  EXPECT_EQ(gl_mbs_chars_trimmed_n(c, "ab \t", -1), 4);
  // Four bytes leave "a b ", whose last blank is dropped while the inner one counts.
  EXPECT_EQ(gl_mbs_chars_trimmed_n(c, "a b  c", 4), 3);
}

TEST(MbString, WideSearches) {
  // The b after the zero is a trap: searches up to the terminator must not reach it, so the last b
  // is found at index 3.
  const GlWchar text[] = {'a', 'b', 'c', 'b', 0, 'b'};
  // Searching for zero finds the terminator itself.
  EXPECT_EQ(gl_wcschr(nullptr, text, 0), text + 4);
  EXPECT_EQ(gl_wcschr(nullptr, text, 'b'), text + 1);
  EXPECT_EQ(gl_wcschr_n(nullptr, text, 3, 'c'), text + 2);
  EXPECT_EQ(gl_wcschr_n(nullptr, text, 3, 'b'), text + 1);
  const GlWchar four[] = {'a', 'b', 'c', 'd', 0};
  EXPECT_EQ(gl_wcschr_n(nullptr, four, 3, 'd'), nullptr);  // the fourth is not looked at
  EXPECT_EQ(gl_wcsrchr(nullptr, text, 'b'), text + 3);
  EXPECT_EQ(gl_wcsrchr(nullptr, text, 0), text + 4);
  EXPECT_EQ(gl_wcsrchr_n(nullptr, text, 2, 'b'), text + 1);
  const GlWchar set[] = {'b', 'a', 0};
  EXPECT_EQ(gl_wcsspn(nullptr, text, set), 2);
  // Starting at the second element makes the set just a, which stops the span at the first
  // character.
  EXPECT_EQ(gl_wcscspn(nullptr, text, set + 1), 0);
  const GlWchar c_only[] = {'c', 0};
  EXPECT_EQ(gl_wcscspn(nullptr, text, c_only), 2);
  EXPECT_EQ(gl_wcspbrk(nullptr, text, c_only), text + 2);
  const GlWchar none[] = {'z', 0};
  EXPECT_EQ(gl_wcspbrk(nullptr, text, none), nullptr);
  int32_t record = 0;
  // Here too -1 must be given for both lengths or neither. The error goes to the record passed in,
  // and other calls pass null for it.
  EXPECT_EQ(gl_wcsspn_n(&record, text, -1, set, 5), -1);
  EXPECT_EQ(record, GL_ERR_ONE_LENGTH);
  EXPECT_EQ(gl_wcsspn_n(&record, text, -2, set, -2), -1);
  EXPECT_EQ(record, GL_ERR_BAD_ARG);
  EXPECT_EQ(gl_wcspbrk_n(nullptr, text, -1, set, 5), nullptr);
  const GlWchar sub[] = {'c', 'b', 0};
  EXPECT_EQ(gl_wcsstr(nullptr, text, sub), text + 2);
  // The match occupies indexes 2 and 3, so a count of 3 is too short and 4 just enough.
  EXPECT_EQ(gl_wcsstr_n(nullptr, text, 3, sub, 2), nullptr);  // the match would pass the count
  EXPECT_EQ(gl_wcsstr_n(nullptr, text, 4, sub, 2), text + 2);
  const GlWchar empty[] = {0};
  EXPECT_EQ(gl_wcsstr(nullptr, text, empty), text);
}

}  // namespace

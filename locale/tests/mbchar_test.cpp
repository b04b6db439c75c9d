// Character steps, trimmed lengths, display widths and copies.
#include "locale/mbchar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/tests/charset_fixture.h"

namespace {

// The text holds a at offset 0, the two-byte character at 1 and 2, and z at 3, so a step from
// offset 1 must land on 3.
TEST(MbChar, StepsOverCharacters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const char *text = "a\xA4\xA2z";
  EXPECT_EQ(gl_next_char(c, text + 1), text + 3);
  EXPECT_EQ(gl_next_char(c, "\x80"), nullptr);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  // One available byte cuts the character in half, which is reported as incomplete rather than
  // illegal.
  EXPECT_EQ(gl_next_char_n(c, text + 1, 1), nullptr);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  EXPECT_EQ(gl_next_char_n(c, text, 0), nullptr);
  // Stepping back takes the start of the text too, because a byte such as A2 can be either the
  // first or the second of a pair and only the characters before it settle which.
  EXPECT_EQ(gl_prev_char(c, text, text + 4), text + 3);
  EXPECT_EQ(gl_prev_char(c, text, text + 3), text + 1);
  // Cleared so that the code checked next must come from this call and not from an earlier
  // failure.
  c->error = 0;
  EXPECT_EQ(gl_prev_char(c, text, text + 2), nullptr);  // inside the two-byte character
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  EXPECT_EQ(gl_prev_char(c, text, text), nullptr);
  EXPECT_EQ(c->error, GL_ERR_AT_START);
  // Counts characters, not bytes: one byte for a and two for the next give offset 3.
  EXPECT_EQ(gl_advance(c, text, 2), text + 3);
  const char two[] = "a\0b";
  EXPECT_EQ(gl_advance(c, two, 2), two + 2);  // the NUL stepped over
  EXPECT_EQ(gl_advance(c, text, -1), nullptr);
  EXPECT_EQ(c->error, GL_ERR_NEGATIVE_COUNT);
  EXPECT_EQ(gl_advance(c, nullptr, 1), nullptr);
  EXPECT_EQ(c->error, GL_ERR_NULL_ARG);
  // Starts at 7 so that the 0 checked below is known to have been written by the call, which stops
  // at the NUL although five steps were asked for.
  int32_t out = 7;
  EXPECT_EQ(gl_advance_to_nul(c, two, 5, &out), two + 1);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(gl_at_nul(c, two + 1));
  EXPECT_FALSE(gl_at_nul(c, two));
}

TEST(MbChar, TrimmedLengths) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_mbs_chars_trimmed(c, "ab  "), 2);
  EXPECT_EQ(gl_mbs_chars_trimmed(c, "ab\t"), 3);         // a tab is a control character
  EXPECT_EQ(gl_mbs_chars_trimmed(c, "a b\xA1\xA1"), 3);  // the ideographic space is blank
  // The leading character takes two bytes, then a blank and x make 4; only the blanks after x are
  // dropped.
  EXPECT_EQ(gl_mbs_bytes_trimmed(c, "\xA4\xA2 x  "), 4);
  // The limit leaves "ab  ", so the trailing blanks are judged within those four bytes and cd
  // plays no part.
  EXPECT_EQ(gl_mbs_bytes_trimmed_n(c, "ab  cd", 4), 2);
  EXPECT_EQ(gl_mbs_bytes_trimmed_n(c, "ab", -2), -1);
  EXPECT_EQ(c->error, GL_ERR_BAD_ARG);
  EXPECT_EQ(gl_mbs_content_bytes(c, "a\xA4\xA2"), 3);
  EXPECT_EQ(gl_mbs_content_bytes(c, nullptr), -1);
  EXPECT_EQ(c->error, GL_ERR_NULL_ARG);
  EXPECT_EQ(gl_mbs_chars_trimmed(c, "a\x80"), -1);
  // A writable array, since gl_mbs_trim stores a terminator in it. The trailing run mixes one-byte
  // and two-byte blanks and starts at offset 2.
  char text[] = "ab \xA1\xA1 ";
  EXPECT_EQ(gl_mbs_trailing_blanks(c, text), text + 2);
  EXPECT_EQ(gl_mbs_trim(c, text), text + 2);
  EXPECT_STREQ(text, "ab");
  // With nothing left to trim the result is null, not a pointer to the end.
  EXPECT_EQ(gl_mbs_trim(c, text), nullptr);
  const GlWchar wide[] = {'a', ' ', 'b', ' ', '\t', 0};
  EXPECT_EQ(gl_wcs_chars_trimmed(c, wide, -1), 5);  // the tab is kept
  // Only a and the blank after it are counted, and the blank is trimmed.
  EXPECT_EQ(gl_wcs_chars_trimmed(c, wide, 2), 1);
  EXPECT_EQ(gl_wcs_chars_trimmed(c, wide, -3), -1);
  EXPECT_EQ(c->error, GL_ERR_BAD_ARG);
  GlWchar cut[] = {'a', ' ', 'b', ' ', '\t', 0};
  gl_wcs_trim(c, cut);  // every character of class space goes
  EXPECT_EQ(cut[3], 0u);
}

TEST(MbChar, DisplayWidths) {
  auto euc = make_euc_locale();
  auto wide2 = make_wide2_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_wc_width(c, 'a'), 1);
  EXPECT_EQ(gl_wc_width(c, 0xA4A2), 2);
  EXPECT_EQ(gl_wc_width(c, 0x8EB1), 1);  // half-width kana
  EXPECT_EQ(gl_wc_width(c, 0), 0);
  EXPECT_EQ(gl_wc_width(c, '\n'), -1);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  // No "full_width" class in the locale: every printable character is 1.
  EXPECT_EQ(gl_wc_width(&wide2->ctx, 0x3042), 1);
  EXPECT_EQ(gl_mbswidth_class(c, "\xA4\xA2"), 2);
  EXPECT_EQ(gl_mbswidth_class(c, ""), 0);
  // The limit may exceed the text: the widths 1, 2 and 1 add up to 4 columns.
  EXPECT_EQ(gl_mbs_width(c, "a\xA4\xA2z", 10), 4);
  // The limit counts characters; two of them take 1 + 2 columns, whereas two bytes would split the
  // second character.
  EXPECT_EQ(gl_mbs_width(c, "a\xA4\xA2z", 2), 3);
  // A single character without a width fails the whole text.
  EXPECT_EQ(gl_mbs_width(c, "a\tz", 3), -1);
  EXPECT_EQ(gl_mbs_width(c, "a", -1), -1);
  EXPECT_EQ(c->error, GL_ERR_NEGATIVE_COUNT);
  const GlWchar wide[] = {'a', 0xA4A2, 'b', 0};
  EXPECT_EQ(gl_wcs_width(c, wide, 10), 4);
  // The end pointer is exclusive, so b is left out and 1 + 2 columns remain.
  EXPECT_EQ(gl_wcs_width_range(c, wide, wide + 2), 3);
  EXPECT_EQ(gl_wcs_width_range(c, wide + 2, wide), -1);
  EXPECT_EQ(c->error, GL_ERR_AT_START);
  const char *text = "a\xA4\xA2z";
  // A leftover error value shows that a successful call resets it to 0.
  c->error = 9;
  EXPECT_EQ(gl_mbs_width_range(c, text, text + 3), 3);
  EXPECT_EQ(c->error, 0);
}

TEST(MbChar, ReplacesCharacters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  // The array is larger than the text because a replacement may be longer than the character it
  // replaces.
  char text[16] = "a\xA4\xA2z";
  // Only the first character of the replacement is used. Two bytes shrink to one, so z and the
  // terminator move left.
  EXPECT_EQ(gl_mbs_replace_char(c, text + 1, "bc"), text + 1);
  EXPECT_STREQ(text, "abz");
  // Positions count from 0, so 2 names the z. The text grows by one byte here.
  EXPECT_EQ(gl_mbs_replace_nth(c, text, 2, "\xA4\xA4"), text + 2);
  EXPECT_STREQ(text, "ab\xA4\xA4");
  EXPECT_EQ(gl_mbs_replace_char(c, text, "\x80"), nullptr);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  EXPECT_EQ(gl_mbs_replace_char(c, nullptr, "a"), nullptr);
  EXPECT_EQ(c->error, GL_ERR_NULL_ARG);
}

TEST(MbChar, MultibyteCopies) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  char buf[32];
  EXPECT_EQ(gl_mbscpy(c, buf, "a\xA4\xA2"), buf);
  EXPECT_STREQ(buf, "a\xA4\xA2");
  EXPECT_EQ(gl_mbscat(c, buf, "xyz"), buf);  // the whole source, not its first character
  EXPECT_STREQ(buf, "a\xA4\xA2xyz");
  // Two characters are four bytes. The buffer held y at offset 4, so the string comparison also
  // proves that a terminator was written.
  EXPECT_EQ(gl_mbsncpy(c, buf, "\xA4\xA2\xA4\xA4z", 2), buf);
  EXPECT_STREQ(buf, "\xA4\xA2\xA4\xA4");
  // Appends q and one two-byte character, three bytes in all, and leaves r out.
  EXPECT_EQ(gl_mbsncat(c, buf, "q\xA4\xA6r", 2), buf);
  EXPECT_STREQ(buf, "\xA4\xA2\xA4\xA4q\xA4\xA6");
  EXPECT_EQ(gl_mbscpy(c, buf, "\x80"), nullptr);
}

TEST(MbChar, WideCopies) {
  const GlWchar two[] = {'a', 'b', 0};
  GlWchar buf[8];
  // The filler shows how far the copy writes: two characters and three padding zeros for a count
  // of 5, with the sixth element still 9.
  for (GlWchar &w : buf) w = 9;
  EXPECT_EQ(gl_wcscpy_n(buf, two, 5), buf);
  const GlWchar expect[] = {'a', 'b', 0, 0, 0, 9};
  EXPECT_EQ(memcmp(buf, expect, sizeof expect), 0);
  // The returned count leaves out the terminator.
  EXPECT_EQ(gl_wcs_copy(nullptr, buf, two, -1), 2);
  EXPECT_EQ(gl_wcs_copy(nullptr, buf, two, 1), 1);
  EXPECT_EQ(gl_wcs_copy_n(nullptr, buf, two, 5, 1), 1);
  // Relies on the one-character copies above having left b and the zero after it in place, since
  // appending starts at the terminator.
  EXPECT_EQ(gl_wcscat(buf, two), buf);
  const GlWchar joined[] = {'a', 'b', 'a', 'b', 0};
  EXPECT_EQ(memcmp(buf, joined, sizeof joined), 0);
  EXPECT_EQ(gl_wcsncat(buf, two, 1), buf);
  EXPECT_EQ(buf[4], GlWchar('a'));
  EXPECT_EQ(buf[5], 0u);
  // An explicit length of 1 places the addition right after the first a, whatever the buffer held
  // there; the result is the total, 1 + 2.
  EXPECT_EQ(gl_wcs_append(nullptr, buf, 1, two, 2), 3);
  EXPECT_EQ(buf[2], GlWchar('b'));
  EXPECT_EQ(gl_wcs_append_n(nullptr, buf, 0, two, 2, 0), 0);
  int32_t record[2] = {0, 0};
  // A length of -1 means up to the terminator and must be given for both strings or for neither.
  EXPECT_EQ(gl_wcs_append(record, buf, -1, two, 3), -1);
  EXPECT_EQ(record[0], GL_ERR_ONE_LENGTH);
  EXPECT_EQ(gl_wcs_append(record, buf, -2, two, 3), -1);
  EXPECT_EQ(record[0], GL_ERR_BAD_ARG);
  EXPECT_EQ(gl_wcs_copy(record, buf, nullptr, -1), -1);
  EXPECT_EQ(record[0], GL_ERR_NULL_ARG);
  EXPECT_EQ(gl_wcs_copy(record, buf, two, -2), -1);
  EXPECT_EQ(record[0], GL_ERR_BAD_ARG);
}

}  // namespace

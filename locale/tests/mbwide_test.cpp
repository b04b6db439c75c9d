// Multibyte and wide characters over the in-memory code sets.
#include "locale/mbwide.h"

#include <gtest/gtest.h>

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/tests/charset_fixture.h"

namespace {

// Each row gives a text, the byte count allowed and the expected result. The count matters as much
// as the text: A4 A2 is one character of 2 bytes when 4 are allowed, but incomplete when only 1
// is.
TEST(MbWide, MeasuresOneCharacter) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  struct Case {
    const char *text;
    int32_t n;
    int32_t len;
    int32_t error;
  } cases[] = {
      {"A", 4, 1, 0},
      {"\xA4\xA2", 4, 2, 0},
      {"\x8E\xB1", 2, 2, 0},
      {"\xA4\xA2", 1, -1, GL_ERR_INCOMPLETE},  // valid lead byte, one byte allowed
      {"\xA4", 4, -1, GL_ERR_ILLEGAL_CHAR},    // lone lead byte before the NUL
      {"\x80", 4, -1, GL_ERR_ILLEGAL_CHAR},    // invalid lead byte
      {"A", 0, -1, GL_ERR_INCOMPLETE},
      {"", 4, 0, 0},
  };
  for (const Case &k : cases) {
    // Rows that succeed follow rows that fail, so the error is cleared to keep an expected 0 from
    // seeing the last row's code.
    c->error = 0;
    EXPECT_EQ(gl_mblen(c, k.text, k.n), k.len) << k.text;
    EXPECT_EQ(c->error, k.error) << k.text;
  }
  EXPECT_EQ(gl_mblen(c, nullptr, 4), 0);
  // The NUL occupies one byte here, while gl_mblen gives 0 for the same empty string.
  EXPECT_EQ(gl_mbcharlen(c, "", 4), 1);
  EXPECT_EQ(gl_mbcharlen(c, nullptr, 4), 0);
  // Starts at 99 so that the final 0 proves the terminator was stored.
  GlWchar w = 99;
  EXPECT_EQ(gl_mbtowc(c, &w, "\xA4\xA2", 2), 2);
  // The wide value is the character's bytes packed high byte first, A4 then A2.
  EXPECT_EQ(w, 0xA4A2u);
  EXPECT_EQ(gl_mbtowc(c, &w, "", 2), 0);
  EXPECT_EQ(w, 0u);
}

TEST(MbWide, WideToMultibyte) {
  auto euc = make_euc_locale();
  auto wide2 = make_wide2_locale();
  auto latin = make_latin_locale();
  char out[4] = {};
  EXPECT_EQ(gl_wctomb(&euc->ctx, out, 0xA4A2), 2);
  EXPECT_EQ(memcmp(out, "\xA4\xA2", 2), 0);
  // The low byte 00 is no valid second byte after the lead byte A4.
  EXPECT_EQ(gl_wctomb(&euc->ctx, out, 0xA400), -1);
  EXPECT_EQ(euc->error(), GL_ERR_ILLEGAL_CHAR);
  // The shortest character is two bytes: 0x41 takes 00 41.
  EXPECT_EQ(gl_wctomb(&wide2->ctx, out, 0x41), 2);
  EXPECT_EQ(memcmp(out, "\0A", 2), 0);
  EXPECT_EQ(gl_wc_bytes(&wide2->ctx, 0x3042), 2);
  EXPECT_EQ(gl_wc_bytes(&latin->ctx, 0xE9), 1);
  // 0x100 is the first value that no longer fits a one-byte character.
  EXPECT_EQ(gl_wctomb(&latin->ctx, out, 0x100), -1);
  EXPECT_EQ(latin->error(), GL_ERR_ILLEGAL_CHAR);
}

TEST(MbWide, TwoByteNulEndsStrings) {
  auto wide2 = make_wide2_locale();
  LocaleContext *c = &wide2->ctx;
  EXPECT_EQ(gl_char_bytes(c), 2);
  EXPECT_EQ(gl_max_char_bytes(c), 2);
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(gl_put_nul(c, buf), 2);
  // Just the first two bytes may change; the x's behind them show that nothing else is written.
  EXPECT_EQ(memcmp(buf, "\0\0xx", 4), 0);
  // The first byte is zero but belongs to the character 00 41. Only the pair 00 00 ends the
  // string, which gives 4 bytes with the terminator and 1 character.
  const char one[] = {0, 'A', 0, 0};
  EXPECT_EQ(gl_mbs_bytes(c, one), 4);
  EXPECT_EQ(gl_mbslen(c, one), 1);
  EXPECT_EQ(gl_mbslen_n(c, one, -1), 1);
  GlWchar w[3];
  EXPECT_EQ(gl_mbstowcs_nul(c, w, one, 3), 1);
  EXPECT_EQ(w[0], 0x41u);
  EXPECT_EQ(w[1], 0u);
}

TEST(MbWide, StringLengths) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const char *text = "a\xA4\xA2z";
  EXPECT_EQ(gl_mbs_bytes(c, text), 5);
  EXPECT_EQ(gl_mbslen(c, text), 3);
  EXPECT_EQ(gl_mbslen_n(c, text, -1), 3);
  // Three bytes cover a and the pair A4 A2, so two characters.
  EXPECT_EQ(gl_mbslen_n(c, text, 3), 2);
  EXPECT_EQ(gl_mbslen_n(c, "a\0b", 3), 3);  // an embedded NUL counts as one character
  c->error = 0;
  EXPECT_EQ(gl_mbslen_n(c, text, 2), -1);  // the length ends inside a character
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  // The byte count reports a bad string as 0, since a good one has at least its terminator;
  // gl_mbslen reports -1.
  EXPECT_EQ(gl_mbs_bytes(c, "a\x80"), 0);
  EXPECT_EQ(gl_mbslen(c, "a\xA4"), -1);
  const GlWchar wide[] = {1, 2, 3, 0};
  EXPECT_EQ(gl_wcslen(wide), 3);
  // Three characters and the terminator, four bytes each.
  EXPECT_EQ(gl_wcs_size(wide), 16);
}

TEST(MbWide, MultibyteToWide) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  GlWchar w[8];
  EXPECT_EQ(gl_mbstowcs_nul(c, w, "a\xA4\xA2z", 8), 3);
  EXPECT_EQ(w[1], 0xA4A2u);
  EXPECT_EQ(w[3], 0u);
  EXPECT_EQ(gl_mbstowcs_nul(c, w, "a\xA4\xA2z", 2), 2);  // the count ends it
  EXPECT_EQ(gl_mbstowcs_n(c, w, "a\xA4\xA2z", 4, 8), 3);
  c->error = 0;
  // The source limit of 2 bytes takes a and then cuts A4 A2 in half.
  EXPECT_EQ(gl_mbstowcs_n(c, w, "a\xA4\xA2z", 2, 8), -1);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  auto latin = make_latin_locale();
  EXPECT_EQ(gl_sb_mbstowcs(&latin->ctx, w, "\xE9t\xE9", 8), 3);
  EXPECT_EQ(w[0], 0xE9u);
  EXPECT_EQ(w[3], 0u);
  // Four source bytes are allowed but just two wide slots, so the smaller limit decides.
  EXPECT_EQ(gl_sb_mbstowcs_n(&latin->ctx, w, "abcdef", 4, 2), 2);
}

TEST(MbWide, WideToMultibyteStrings) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const GlWchar wide[] = {'a', 0xA4A2, 'z', 0};
  char out[8];
  memset(out, 'x', sizeof out);
  EXPECT_EQ(gl_wcstombs(c, out, wide, 8), 4);
  EXPECT_STREQ(out, "a\xA4\xA2z");
  // One byte too small for the last character: the earlier ones, no terminator.
  const GlWchar ends_wide[] = {'a', 0xA4A2, 0};
  memset(out, 'x', sizeof out);
  EXPECT_EQ(gl_wcstombs(c, out, ends_wide, 2), 1);
  EXPECT_EQ(out[1], 'x');
  // The limit of 2 counts wide characters: one byte for a and two for A4A2 make 3.
  EXPECT_EQ(gl_wcstombs_n(c, out, wide, 2, 8), 3);
  const GlWchar bad[] = {'a', 0xA400, 0};
  EXPECT_EQ(gl_wcstombs(c, out, bad, 8), -1);
  auto latin = make_latin_locale();
  const GlWchar high[] = {'a', 0x100, 0};
  EXPECT_EQ(gl_sb_wcstombs(&latin->ctx, out, high, 8), -1);
  EXPECT_EQ(latin->error(), GL_ERR_ILLEGAL_CHAR);
  const GlWchar latin_text[] = {0xE9, 't', 0};
  EXPECT_EQ(gl_sb_wcstombs(&latin->ctx, out, latin_text, 8), 2);
  EXPECT_STREQ(out, "\xE9t");
}

}  // namespace

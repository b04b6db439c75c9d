// Character classes and case mapping.
#include "locale/charclass.h"

#include <gtest/gtest.h>

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/tests/charset_fixture.h"

namespace {

TEST(CharClass, ClassMasksByName) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_class_mask(c, "alnum"), 12);
  EXPECT_EQ(gl_class_mask(c, "blank"), 1024);
  EXPECT_EQ(gl_class_mask(c, "Upper"), 0);
  EXPECT_EQ(gl_class_mask(c, "full_width"), 2048);
  // The mask is 2048 shifted left by the stored bit. Bit 0 gave 2048 above, bit 2 gives 2048 << 2
  // = 8192, and bit 5 would give 65536, so the name then yields 0.
  c->class_names[0].bit = 2;
  EXPECT_EQ(gl_class_mask(c, "full_width"), 8192);
  c->class_names[0].bit = 5;  // beyond the 16 bits
  EXPECT_EQ(gl_class_mask(c, "full_width"), 0);
}

TEST(CharClass, TestsClasses) {
  auto euc = make_euc_locale();
  auto latin = make_latin_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_wc_class_test(c, 'a', GL_CLASS_LOWER | GL_CLASS_UPPER), GL_CLASS_LOWER);
  EXPECT_EQ(gl_wc_class_test(c, 0xA3C1, GL_CLASS_UPPER), GL_CLASS_UPPER);
  // Cleared so that the code checked below must come from the A400 call. The fixture inserts no
  // character with trail byte 00.
  c->error = 0;
  EXPECT_EQ(gl_wc_class_test(c, 0xA400, 0xFFFF), 0);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  EXPECT_EQ(gl_mb_class_test(c, "\xA1\xA1", GL_CLASS_SPACE), GL_CLASS_SPACE);
  // A length of 1 cuts the two-byte space after its lead byte. That is reported as incomplete, not
  // as illegal.
  EXPECT_EQ(gl_mb_class_test_n(c, "\xA1\xA1", 1, GL_CLASS_SPACE), 0);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  EXPECT_EQ(gl_mb_class_test(c, "\x80", 0xFFFF), 0);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  EXPECT_EQ(gl_wc_class_test(&latin->ctx, 0xE9, GL_CLASS_LOWER), GL_CLASS_LOWER);
  EXPECT_EQ(gl_wc_class_test(&latin->ctx, 0x100, 0xFFFF), 0);
  EXPECT_EQ(latin->error(), GL_ERR_ILLEGAL_CHAR);
}

TEST(CharClass, MapsWideCase) {
  auto euc = make_euc_locale();
  auto latin = make_latin_locale();
  LocaleContext *c = &euc->ctx;
  EXPECT_EQ(gl_towupper(c, 'q'), GlWchar('Q'));
  EXPECT_EQ(gl_towlower(c, 0xA3C1), 0xA3E1u);
  EXPECT_EQ(gl_towupper(c, '1'), GlWchar('1'));  // no partner
  EXPECT_EQ(gl_towupper(c, 0xA400), 0xA400u);    // not a character
  EXPECT_EQ(gl_towupper(&latin->ctx, 0xE9), 0xC9u);
  // The low byte E9 has an upper case here, so getting 1E9 back shows that the value is not
  // narrowed to a byte first.
  EXPECT_EQ(gl_towupper(&latin->ctx, 0x1E9), 0x1E9u);
  const GlWchar text[] = {'a', 0xA3E2, '1', 0};
  GlWchar out[4];
  EXPECT_EQ(gl_wcs_toupper(c, out, text), 0);
  const GlWchar upper[] = {'A', 0xA3C2, '1', 0};
  EXPECT_EQ(memcmp(out, upper, sizeof upper), 0);
  // The string functions are stricter than the single-character ones: A400 came back unchanged
  // from gl_towupper, but here it fails the whole string.
  const GlWchar bad[] = {'a', 0xA400, 0};
  EXPECT_EQ(gl_wcs_tolower(c, out, bad), -1);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  const GlWchar high[] = {0x100, 0};
  EXPECT_EQ(gl_wcs_toupper(&latin->ctx, out, high), -1);
}

TEST(CharClass, MapsMultibyteCase) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  char out[16];
  // The result packs two counts: bytes read times 256, plus bytes written.
  EXPECT_EQ(gl_toupper_mb(c, out, "a"), 1 * 256 + 1);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(gl_tolower_mb(c, out, "\xA3\xC1"), 2 * 256 + 2);
  EXPECT_EQ(memcmp(out, "\xA3\xE1", 2), 0);
  EXPECT_EQ(gl_toupper_mb(c, out, "\xA4\xA2"), 2 * 256 + 2);  // no partner: copied
  EXPECT_EQ(memcmp(out, "\xA4\xA2", 2), 0);
  // One byte of a two-byte character gives 0, so nothing counts as read or written.
  EXPECT_EQ(gl_toupper_mbn(c, out, "\xA3\xE1", 1), 0);
  EXPECT_EQ(gl_toupper_mbn(c, out, "\xA3\xE1", 2), 2 * 256 + 2);
  EXPECT_EQ(gl_str_toupper(c, out, "ab\xA3\xE1z"), 5);
  EXPECT_STREQ(out, "AB\xA3\xC1Z");
  EXPECT_EQ(gl_str_tolower(c, out, "a\x80"), -1);
  char in_place[] = "MiXed";
  EXPECT_EQ(gl_str_tolower(c, in_place, in_place), 5);
  EXPECT_STREQ(in_place, "mixed");
  auto latin = make_latin_locale();
  EXPECT_EQ(gl_str_toupper(&latin->ctx, out, "\xE9t\xE9"), 3);
  EXPECT_STREQ(out, "\xC9T\xC9");
  EXPECT_EQ(gl_expand_size(c, 10), 10);
}

TEST(CharClass, CaseThatGrowsNeedsTheExpandedBuffer) {
  auto euc = make_euc_locale(true);
  LocaleContext *c = &euc->ctx;
  char out[16];
  EXPECT_EQ(gl_toupper_mb(c, out, "z"), 1 * 256 + 2);
  EXPECT_EQ(memcmp(out, "\xA3\xDA", 2), 0);
  // Three bytes can grow to six, since a z becomes two. "zaz" takes 2 + 1 + 2 = 5, and the array
  // has a seventh byte for the NUL.
  EXPECT_EQ(gl_expand_size(c, 3), 6);
  char expanded[7];
  EXPECT_EQ(gl_str_toupper(c, expanded, "zaz"), 5);
  // Split because a hex escape takes in all the hex digits after it, and the A would join \xDA.
  EXPECT_STREQ(expanded,
               "\xA3\xDA"
               "A\xA3\xDA");
}

}  // namespace

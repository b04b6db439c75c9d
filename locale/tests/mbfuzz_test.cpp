// Random byte strings through the character functions: nothing reads
// outside the text (each lies in a block of exactly its size, so the
// address sanitizer sees any overrun), and a text that converts to wide
// characters converts back to the same bytes. Rounds from
// VORLA_FUZZ_ROUNDS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "locale/charclass.h"
#include "locale/mbchar.h"
#include "locale/mbstring.h"
#include "locale/mbwide.h"
#include "locale/tests/charset_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// A text of `length` random bytes and the code set's NUL, in a block of
// exactly that size.
std::unique_ptr<char[]> random_text(std::mt19937 &random, int length, int nul) {
  static const unsigned char alphabet[] = {0x00, 0x0A, ' ',  'a',  'Z',  0x80, 0x8E,
                                           0x8F, 0xA1, 0xA4, 0xA2, 0xC1, 0xFE, 0xFF};
  auto text = std::make_unique<char[]>(length + nul);
  for (int i = 0; i < length; i++) text[i] = char(alphabet[random() % sizeof alphabet]);
  memset(text.get() + length, 0, nul);
  return text;
}

void exercise(std::mt19937 &random, LocaleContext *c, const char *text, int length) {
  int32_t bytes = gl_mbs_bytes(c, text);
  std::vector<GlWchar> wide(length + 2);
  int32_t chars = gl_mbstowcs_nul(c, wide.data(), text, int32_t(wide.size()));
  if (bytes > 0) {
    ASSERT_GE(chars, 0);
    std::vector<char> back(bytes + 4);
    int32_t written = gl_wcstombs(c, back.data(), wide.data(), int32_t(back.size()));
    ASSERT_EQ(written, bytes - gl_char_bytes(c));
    EXPECT_EQ(memcmp(back.data(), text, bytes), 0);
    EXPECT_EQ(gl_mbslen(c, text), chars);
    EXPECT_EQ(gl_mbs_content_bytes(c, text), written);
  }
  int32_t cut = length > 0 ? int32_t(random() % length) : 0;
  gl_mbslen_n(c, text, cut);
  gl_mbstowcs_n(c, wide.data(), text, cut, int32_t(wide.size()));
  gl_mbs_chars_trimmed_n(c, text, cut);
  gl_mbs_width(c, text, length);
  gl_mbschr_n(c, text, cut, "a", 1);
  gl_mbsstr_n(c, text, cut, "\xA4\xA2", 2);
  gl_mbsrchr(c, text, "\xA4\xA2");
  gl_mbscspn(c, text, "Z\xA1\xA1");
  for (int i = 0; i < length; i++) gl_prev_char(c, text, text + i + 1);
  std::vector<char> upper(gl_expand_size(c, length) + 4);
  gl_str_toupper(c, upper.data(), text);
}

TEST(MbFuzz, RandomTextsStayInBounds) {
  auto euc = make_euc_locale();
  auto wide2 = make_wide2_locale();
  auto latin = make_latin_locale();
  std::mt19937 random(51);
  const int rounds = fuzz_rounds(300);
  for (int round = 0; round < rounds; round++) {
    int length = int(random() % 24);
    for (TestLocale *locale : {euc.get(), wide2.get(), latin.get()}) {
      LocaleContext *c = &locale->ctx;
      auto text = random_text(random, length, gl_char_bytes(c));
      exercise(random, c, text.get(), length);
    }
  }
}

}  // namespace

// The fixed Thai order: its transform, its comparison, and that sorting by
// either gives one order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "locale/collate.h"
#include "locale/collate_install.h"

namespace {

// Holds the fixed Thai collation to one order, seen through its transformed keys, its direct
// comparison and sorting. Both helpers start from a zeroed LocaleContext, so no call depends on an
// earlier one. thai_key calls the transform twice: with a null buffer and size 0 it returns the
// length, then it fills a buffer one byte longer, for the terminator, and must return the same
// length again.
std::string thai_key(const std::string &text) {
  LocaleContext ctx{};
  int32_t length = gl_xfrm_thai(&ctx, nullptr, text.c_str(), 0);
  std::string key(size_t(length) + 1, '\0');
  EXPECT_EQ(gl_xfrm_thai(&ctx, key.data(), text.c_str(), int32_t(key.size())), length);
  key.resize(size_t(length));
  return key;
}

int thai_compare(const std::string &a, const std::string &b) {
  LocaleContext ctx{};
  return gl_coll_thai(&ctx, a.c_str(), b.c_str());
}

TEST(ThaiCollation, TransformTakesLeadingVowelsAfterTheirConsonant) {
  EXPECT_EQ(thai_key("\xE0\xC1\xE8\xA1"), "\xC1\xE0\xA1\x03\x8F");
  EXPECT_EQ(thai_key("\xD1\xD3\xD2"), "\x80\x81\xD1");
  char small[3] = {'z', 'z', 'z'};
  LocaleContext ctx{};
  // With room for 2 bytes the result is still the full length, 5, and the third byte keeps its
  // 'z': the transform stops at the given size.
  EXPECT_EQ(gl_xfrm_thai(&ctx, small, "\xE0\xC1\xE8\xA1", 2), 5);
  EXPECT_EQ(std::string(small, 3), "\xC1\xE0z");
}

TEST(ThaiCollation, Comparisons) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"\xC1\xE8\xA1", "\xC1\xA1\xE8", -1},  // equal letters: the earlier tone mark first
      {"\xC1", "\xC1\x20\x20", 0},           // trailing spaces
      {"\xE1", "\xA2\x20", -1},              // a lone leading vowel
      {"\xA1", "\xA2", -1},
      {"\xE0\xA2", "\xA1\xA3", 1},  // the leading vowel counts after its consonant
      {"\xA1", "\xA1\xE8", -1},     // no tone mark before one
  };
  for (const Case &c : cases) {
    EXPECT_EQ(thai_compare(c.a, c.b), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(thai_compare(c.b, c.a), -c.sign) << c.a << " / " << c.b;
  }
}

TEST(ThaiCollation, SortingByComparisonAndByTransformAgree) {
  std::mt19937 random(52);
  const std::string letters =
      "\xA1\xA2\xA7\xB9\xC1\xC3\xCD\xD1\xD2\xD3\xD4\xE0\xE1\xE4\xE8\xE9\x20";
  std::vector<std::string> words;
  for (int i = 0; i < 400; i++) {
    std::string word;
    for (int n = 1 + int(random() % 6); n > 0; n--) word += letters[random() % letters.size()];
    words.push_back(word);
  }
  std::vector<std::string> by_compare = words, by_key = words;
  // The sorts are stable, so words that rank equal, such as two that differ in trailing blanks,
  // keep their input order. The lists match only if both orders also agree on which words are
  // equal.
  std::stable_sort(
      by_compare.begin(), by_compare.end(),
      [](const std::string &a, const std::string &b) { return thai_compare(a, b) < 0; });
  std::stable_sort(by_key.begin(), by_key.end(), [](const std::string &a, const std::string &b) {
    return thai_key(a) < thai_key(b);
  });
  EXPECT_EQ(by_compare, by_key);
}

TEST(ThaiCollation, InstalledForAMultibyteCodeSet) {
  LocaleContext ctx{};
  // The zeroed context leaves single_byte at 0, which is the multibyte case.
  ctx.collate_kind = GL_COLLATE_THAI;
  gl_install_collation(&ctx);
  EXPECT_EQ(ctx.strcoll_op(&ctx, "\xC1\xE8\xA1", "\xC1\xA1\xE8"), -1);
}

}  // namespace

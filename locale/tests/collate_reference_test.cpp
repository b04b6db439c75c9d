// The generated collation tables against glibc's strcoll under its own
// compilation of the same sources (the private LOCPATH of the character
// tests): word lists order alike, but where our first three levels hold
// two words equal (our fourth level is the code value alone).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/collate.h"
#include "locale/collate.h"
#include "locale/tests/generated_ctype.h"
#include "locale/tests/text_stream.h"
#include "locale/trie.h"
#include "locale/trie_write.h"
#include "locale/wcscmp.h"

namespace {

const std::string kObjects = std::string(VORLA_BUILD_DATA_DIR) + "/lkq/lc11/";

// The collation of a locale source compiled here, over the LC_CTYPE of a
// generated object of the same code set.
std::unique_ptr<TestLocale> load_source(const std::string &ctype_object, const char *source,
                                        const char *charmap) {
  lkq::Charmap map;
  std::string error;
  lkq::CollateTable table;
  if (!lkq::charmap_read_file(std::string("/usr/share/i18n/charmaps/") + charmap + ".gz", map,
                              error) ||
      !lkq::collate_build("/usr/share/i18n/locales", source, map, table, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  ByteTrie *trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  for (const auto &[bytes, index] : table.index_of)
    gl_trie_insert(trie, reinterpret_cast<const uint8_t *>(bytes.data()), int32_t(bytes.size()),
                   &index);
  TextSink sink;
  gl_trie_write(sink.get(), trie, 0, gl_trie_write_hex4);
  gl_trie_free(trie);
  auto locale = load_generated_ctype((kObjects + ctype_object).c_str());
  TextStream in("as_specified\n" + sink.text() + table.body);
  if (!locale || !read_test_collation(&locale->ctx, in.get())) return nullptr;
  return locale;
}

std::vector<std::string> random_words(const std::string &letters, int count, int longest) {
  std::mt19937 random(52);
  std::vector<std::string> words;
  for (int i = 0; i < count; i++) {
    std::string word;
    for (int n = 1 + int(random() % unsigned(longest)); n > 0; n--)
      word += letters[random() % letters.size()];
    words.push_back(word);
  }
  return words;
}

int our_order(LocaleContext *ctx, const std::string &a, const std::string &b, int32_t levels) {
  int32_t all = ctx->collate_levels;
  ctx->collate_levels = levels < all ? levels : all;
  int order = ctx->strcoll_op(ctx, a.c_str(), b.c_str());
  ctx->collate_levels = all;
  return order;
}

// Every pair orders as glibc orders it, or our first three levels hold it
// equal; and the sort keys order as the comparison.
void expect_glibc_order(LocaleContext *ctx, const char *glibc_name,
                        const std::vector<std::string> &words) {
  setenv("LOCPATH", VORLA_REFERENCE_LOCALES, 1);
  locale_t reference = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, glibc_name, locale_t(0));
  ASSERT_NE(reference, locale_t(0)) << glibc_name;
  int differences = 0;
  for (const std::string &a : words) {
    std::string key_a(size_t(ctx->strxfrm_op(ctx, nullptr, a.c_str(), 0)) + 1, '\0');
    ctx->strxfrm_op(ctx, key_a.data(), a.c_str(), int32_t(key_a.size()));
    for (const std::string &b : words) {
      int ours = our_order(ctx, a, b, 8);
      int theirs = strcoll_l(a.c_str(), b.c_str(), reference);
      theirs = (theirs > 0) - (theirs < 0);
      if (ours != theirs && our_order(ctx, a, b, 3) != 0 && differences++ < 10)
        ADD_FAILURE() << glibc_name << ": \"" << a << "\" / \"" << b << "\": ours " << ours
                      << ", glibc " << theirs;
      std::string key_b(size_t(ctx->strxfrm_op(ctx, nullptr, b.c_str(), 0)) + 1, '\0');
      ctx->strxfrm_op(ctx, key_b.data(), b.c_str(), int32_t(key_b.size()));
      int by_key = strcmp(key_a.c_str(), key_b.c_str());
      EXPECT_EQ((by_key > 0) - (by_key < 0), ours) << a << " / " << b;
    }
  }
  freelocale(reference);
}

// Letters with and without accents, ß and æ, digits, both cases.
const std::string kLatin =
    "aAbBcCeE\xE9\xC9\xE8\xEA\xEBoO\xF6\xD6sSzZ\xDF\xE6\xC6"
    "019";

TEST(CollationReference, EnglishWordsOrderAsGlibc) {
  auto locale = load_generated_collation((kObjects + "en_us/0333.lco").c_str());
  ASSERT_TRUE(locale);
  expect_glibc_order(&locale->ctx, "en_US.ISO-8859-1", random_words(kLatin, 150, 4));
}

TEST(CollationReference, CanadianFrenchWordsOrderAsGlibc) {
  auto locale = load_source("en_us/0333.lco", "fr_CA", "ISO-8859-1");
  ASSERT_TRUE(locale);
  EXPECT_EQ(locale->ctx.level_order[1], 2);
  expect_glibc_order(&locale->ctx, "fr_CA.ISO-8859-1", random_words(kLatin, 150, 4));
}

TEST(CollationReference, ThaiWordsOrderAsGlibc) {
  auto locale = load_generated_collation((kObjects + "th_th/e01d.lco").c_str());
  ASSERT_TRUE(locale);
  EXPECT_EQ(locale->ctx.element_count, 220);
  const std::string thai =
      "\xA1\xA2\xA7\xB9\xC1\xC3\xCD\xD0\xD1\xD2\xD3\xD4\xD5\xE0\xE1\xE2\xE4\xE8\xE9\xEA";
  expect_glibc_order(&locale->ctx, "th_TH.TIS-620", random_words(thai, 150, 4));
}

// Japanese words under the multibyte code set take the general routines.
TEST(CollationReference, JapaneseWordsOrderAsGlibc) {
  auto locale = load_generated_collation((kObjects + "ja_jp/e007.lco").c_str());
  ASSERT_TRUE(locale);
  EXPECT_EQ(locale->ctx.strcoll_op, gl_coll_general);
  const std::string kana =
      "\xA4\xA2\xA4\xAB\xA5\xA2\xB0\xA1\xC6\xFC\x8E\xB1"
      "ab1";
  std::vector<std::string> words;
  std::mt19937 random(52);
  for (int i = 0; i < 100; i++) {
    std::string word;
    for (int n = 1 + int(random() % 4); n > 0; n--) {
      size_t at = random() % 9;
      word += at < 6 ? kana.substr(2 * at, 2) : kana.substr(12 + (at - 6), 1);
    }
    words.push_back(word);
  }
  expect_glibc_order(&locale->ctx, "ja_JP.EUC-JP", words);
}

// By character length first: a one-byte character before a two-byte one.
TEST(CollationReference, MultibyteCodeValueComparisons) {
  auto locale = load_generated_collation((kObjects + "ja_jp/e007.lco").c_str());
  ASSERT_TRUE(locale);
  LocaleContext *ctx = &locale->ctx;
  EXPECT_EQ(gl_mbscmp(ctx, "z", "\xB0\xA1"), -1);
  EXPECT_EQ(gl_mbscmp(ctx, "\xB0\xA1z", "\xB0\xA1"), 1);
  EXPECT_EQ(gl_mbscmp(ctx, "\xB0\xA2", "\xB0\xA1"), 1);
  EXPECT_EQ(gl_mbsncmp(ctx, "\xB0\xA1\xB0\xA2", "\xB0\xA1\xB0\xA3", 1), 0);
  EXPECT_EQ(gl_mbsncmp(ctx, "\xB0\xA1\xB0\xA2", "\xB0\xA1\xB0\xA3", 2), -1);
}

}  // namespace

// MATCHES and LIKE over bytes, wide characters and multibyte texts.
#include "sqlclient/values/sqlval_match.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "locale/context.h"
#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/trie.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_pattern.h"
#include "sqlclient/values/sqlval_subst.h"

namespace {

// The wildcard pair is the only difference from like(), so it also decides whether '[' opens a
// class: the text "a[c" against the pattern "a[c" gives 0 here and 1 there.
int matches(const char *text, const char *pattern) {
  return sqlval_match_mbs(text, pattern, '*', '?');
}

int like(const char *text, const char *pattern) {
  return sqlval_match_mbs(text, pattern, '%', '_');
}

// Texts against patterns under MATCHES and LIKE.
struct Case {
  const char *text, *pattern;
  // Expected results, checked twice: by the direct matcher and by compiled patterns, so a new row
  // must hold for both. Blanks at the end of either side do not count, and a class past the end of
  // the text sees a blank: "ab" matches "ab[ x]" but not "ab[^ ]", nor "ab?". A ']' right after
  // "[" or "[^" closes the class, so "[]" takes nothing and "[^]" takes any one character. An
  // unclosed class runs to the pattern's end: "ab[^" takes one more character, hence "abc" but not
  // "abcd".
  int matches, like;
} const kCases[] = {
    {"abc", "a*", 1, 0},        {"abc", "a?c", 1, 0},   {"abc", "[a-c]bc", 1, 0},
    {"abc", "[^a]bc", 0, 0},    {"ab", "ab  ", 1, 1},   {"ab", "ab?", 0, 0},
    {"abc", "a%", 0, 1},        {"a[c", "a[c", 0, 1},   {"abc", "a_c", 0, 1},
    {"abc", "*c", 1, 0},        {"abc", "*b", 0, 0},    {"ab  ", "ab", 1, 1},
    {"abc", "[]bc", 0, 0},      {"abc", "ab[", 0, 0},   {"abc", "ab[^", 1, 0},
    {"abcd", "ab[^", 0, 0},     {"abc", "[^]bc", 1, 0}, {"abc", "ab[cd", 1, 0},
    {"ab", "ab[ x]", 1, 0},     {"ab", "ab[^ ]", 0, 0}, {"ab", "ab[ -/]", 1, 0},
    {"xaybzc", "*a*b*c", 1, 0}, {"", "*", 1, 0},        {"", "", 1, 1},
    {"a-c", "a[x-]c", 1, 0},    {"abc", "a**c", 1, 0},
};

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(0); }
  void TearDown() override { reset(0); }
  // These settings live in the shared context, not in the fixture, so they are cleared both before
  // and after a test. The warning and the status are cleared on every call; only strict_char
  // depends on the caller.
  static void reset(int strict) {
    ValueContext *context = sqlval_context();
    context->strict_char = strict;
    context->escape_warning = 0;
    context->value_status = 0;
  }
};

TEST_F(MatchTest, MatchesAndLike) {
  for (const Case &c : kCases) {
    EXPECT_EQ(matches(c.text, c.pattern), c.matches) << c.text << " MATCHES " << c.pattern;
    EXPECT_EQ(like(c.text, c.pattern), c.like) << c.text << " LIKE " << c.pattern;
  }
}

TEST_F(MatchTest, EscapeRules) {
  EXPECT_EQ(matches("a*c", "a\\*c"), 1);
  EXPECT_EQ(matches("abc", "a\\*c"), 0);
  EXPECT_EQ(matches("a[", "a\\["), 1);
  EXPECT_EQ(like("a%", "a\\%"), 1);
  EXPECT_EQ(like("ab", "a\\%"), 0);
  // A trailing escape matches any rest of the text.
  EXPECT_EQ(matches("abcdef", "ab\\"), 1);
  // An escaped blank matches the end of the text.
  EXPECT_EQ(matches("ab", "ab\\ "), 1);
  // An escape before an ordinary letter: a warning, then the letter itself.
  EXPECT_EQ(matches("abc", "a\\bc"), 1);
  EXPECT_EQ(sqlval_context()->escape_warning, 1);
  EXPECT_EQ(matches("axc", "a\\bc"), 0);
  // Clears the warning set above, which the last check would otherwise still see. With strict_char
  // on, the bad escape sets an error status instead of the warning and ends the pattern in a many
  // wildcard, so "azz" matches by its "a" alone.
  reset(1);
  EXPECT_EQ(matches("azz", "a\\bc"), 1);
  EXPECT_EQ(sqlval_status(), SQLVAL_ERR_BAD_ESCAPE);
  EXPECT_EQ(sqlval_context()->escape_warning, 0);
}

TEST_F(MatchTest, ByteAndWideMatchers) {
  // The length bounds the text: only "abc" is seen, and the "XX" behind it would spoil the match.
  EXPECT_EQ(sqlval_match_bytes("abcXX", 3, "a*c", 3, '*', '?', '\\'), 1);
  // A zero byte inside the length is a character like others, and '?' takes it.
  EXPECT_EQ(sqlval_match_bytes("a\0c", 3, "a?c", 3, '*', '?', '\\'), 1);
  // With '!' as the escape the star is literal, and "b" is no star.
  EXPECT_EQ(sqlval_match_bytes("abc", 3, "a!*c", 4, '*', '?', '!'), 0);
  const uint32_t text[] = {0x3042, 'b', 0x3044, 0};
  // Wide texts end at a zero element. 0x3044 lies within the range 0x3040 to 0x3050, so the class
  // takes the last character.
  const uint32_t pattern[] = {'?', 'b', '[', 0x3040, '-', 0x3050, ']', 0};
  EXPECT_EQ(sqlval_match_wide(text, pattern, '*', '?', '\\'), 1);
  const uint32_t other[] = {'*', 0x3045, 0};
  EXPECT_EQ(sqlval_match_wide(text, other, '*', '?', '\\'), 0);
}

std::vector<uint32_t> wide(const char *text) {
  std::vector<uint32_t> out;
  // Going through uint8_t keeps bytes from 0x80 up positive; a signed char 0xa4 would otherwise
  // widen to 0xffffffa4.
  for (; *text; text++) out.push_back(uint8_t(*text));
  out.push_back(0);
  return out;
}

// The same substitute flag goes to the compile and to the match, so that pattern and text are
// treated alike.
int compiled(const char *text, const char *pattern, uint32_t many, uint32_t one,
             int substitute = 0) {
  PatternNode *nodes = sqlval_pattern_compile(wide(pattern).data(), many, one, '\\', substitute);
  // EXPECT, because ASSERT can only be used in functions returning void.
  EXPECT_NE(nodes, nullptr) << pattern;
  int result = sqlval_pattern_match(text, int(std::strlen(text)), nodes, substitute);
  sqlval_pattern_free(&nodes);
  return result;
}

TEST_F(MatchTest, CompiledPatternsAgree) {
  for (const Case &c : kCases) {
    EXPECT_EQ(compiled(c.text, c.pattern, '*', '?'), c.matches)
        << c.text << " MATCHES " << c.pattern;
    EXPECT_EQ(compiled(c.text, c.pattern, '%', '_'), c.like) << c.text << " LIKE " << c.pattern;
  }
  // One never matches blanks only; a trailing escape ends in a many node.
  EXPECT_EQ(compiled("ab ", "ab?", '*', '?'), 0);
  EXPECT_EQ(compiled("abcdef", "ab\\", '*', '?'), 1);
  EXPECT_EQ(compiled("a*c", "a\\*c", '*', '?'), 1);
  reset(1);
  // The strict error still yields a usable list: literal "a", then a many node that takes "xyz".
  PatternNode *nodes = sqlval_pattern_compile(wide("a\\bc").data(), '*', '?', '\\', 0);
  EXPECT_EQ(sqlval_status(), SQLVAL_ERR_BAD_ESCAPE);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->kind, PATTERN_LITERAL);
  EXPECT_EQ(nodes->next->kind, PATTERN_MANY);
  EXPECT_EQ(sqlval_pattern_match("axyz", 4, nodes, 0), 1);
  sqlval_pattern_free(&nodes);
  EXPECT_EQ(compiled(std::string(1000, 'a').c_str(), "a*a*a*a*a*a*a*a*a*b", '*', '?'), 0);
}

std::string substituted(const char *text) {
  // Room for the worst case, in which every character grows by the full factor, plus the ending
  // zero: "abd" gets 3 * 3 + 1 = 10 elements for the 4 of "axyz".
  std::vector<uint32_t> out(std::strlen(text) * size_t(sqlval_subst_growth()) + 1);
  const int n = sqlval_subst_string(out.data(), wide(text).data(), int(out.size()));
  return std::string(out.begin(), out.begin() + n);
}

// Substitutions: "-" vanishes, "oe" reads as "o", "bd" as "x" and "abc"
// vanishes; patterns and texts are substituted alike, class members never.
TEST_F(MatchTest, SubstitutionsApplyToPatternsAndTexts) {
  // Writable arrays, since the lists take char pointers without const. The array x holds "xyz", so
  // "bd" grows from two characters to three.
  char dash[] = "-", abc[] = "abc", oe[] = "oe", o[] = "o", bd[] = "bd", x[] = "xyz";
  // Both lists end at a null entry, the pairs at a pair of nulls.
  char *const texts[] = {dash, abc, nullptr};
  const EquivalentPair pairs[] = {{oe, o}, {bd, x}, {nullptr, nullptr}};
  ASSERT_EQ(sqlval_subst_tree_build(texts, pairs), 1);
  EXPECT_EQ(sqlval_subst_growth(), 3);
  const struct {
    const char *text, *substituted;
  } strings[] = {{"co-oeur", "coour"}, {"abd", "axyz"}, {"abcd", "d"}, {"", ""}, {"q", "q"}};
  // In "abd" the search for "abc" fails at "d" and must go back to find "bd" after the "a"; in
  // "abcd" the whole "abc" vanishes first, and only "d" is left.
  for (const auto &c : strings) EXPECT_EQ(substituted(c.text), c.substituted) << c.text;
  const struct {
    const char *text, *pattern;
    // Results with the flag off and on while the same tree is in place. "b[o]euf" fails with it
    // on: the text becomes "bouf", but the class member "o" does not join the "e" behind it.
    int plain, substituting;
  } cases[] = {
      {"boeuf", "bouf", 0, 1},    {"b-ouf", "bouf", 0, 1},    {"bouf", "boeuf", 0, 1},
      {"b-oeuf", "b??euf", 1, 0}, {"boeuf", "b[o]euf", 1, 0}, {"oe  ", "o", 0, 1},
      {"abcoe", "o*", 0, 1},      {"bd", "xyz", 0, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(compiled(c.text, c.pattern, '*', '?'), c.plain) << c.text << " " << c.pattern;
    EXPECT_EQ(compiled(c.text, c.pattern, '*', '?', 1), c.substituting)
        << c.text << " " << c.pattern;
  }
  char empty[] = "";
  char *const bad[] = {empty, nullptr};
  EXPECT_EQ(sqlval_subst_tree_build(bad, nullptr), 0);
  // Null lists leave no substitutions. The fixture's reset does not touch the tree, so this call
  // also keeps it from reaching later tests.
  EXPECT_EQ(sqlval_subst_tree_build(nullptr, nullptr), 1);
  EXPECT_EQ(substituted("boeuf"), "boeuf");
}

// Many wildcards against a long text stay fast: no retry per star.
TEST_F(MatchTest, ManyWildcardsDoNotExplode) {
  std::string text(1000, 'a');
  EXPECT_EQ(matches(text.c_str(), "a*a*a*a*a*a*a*a*a*b"), 0);
  EXPECT_EQ(matches((text + "b").c_str(), "a*a*a*a*a*a*a*a*a*b"), 1);
  EXPECT_EQ(matches(text.c_str(), "*a?*?a*a"), 1);
}

// The client's Japanese EUC locale: characters of two and three bytes.
class UjisMatchTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    FILE *stream = std::fopen(VORLA_BUILD_DATA_DIR "/lkq/lc11/ja_jp/e007.lco", "r");
    ASSERT_NE(stream, nullptr);
    char codeset[GL_CODESET_NAME_BYTES + 1] = {};
    int32_t error = 0;
    // The section reader gets only the context, so both tries must be in it before the read.
    ctx_.ctype_trie = gl_trie_create(2, 0, nullptr);
    ctx_.case_trie = gl_trie_create(2, 0, nullptr);
    // The steps stop at the first failure, and each relies on the stream position or tables left
    // by the one before. The section reader reports success as 0, the others as 1.
    loaded_ = gl_read_lco_header(stream, codeset, &error) == 1 &&
              gl_find_section_marker(stream, "### LC_CTYPE", 32) == 1 &&
              gl_read_ctype_section(stream, &ctx_) == 0 && gl_setup_ctype_tables(&ctx_) == 1;
    std::fclose(stream);
    ASSERT_TRUE(loaded_);
  }
  // Runs even when an assertion ended SetUp early. The names go before the array that holds them.
  void TearDown() override {
    for (int32_t i = 0; i < ctx_.class_name_count; i++) gl_free(ctx_.class_names[i].name);
    gl_free(ctx_.class_names);
    gl_free(ctx_.case_pairs);
    gl_trie_free(ctx_.ctype_trie);
    gl_trie_free(ctx_.case_trie);
    MatchTest::TearDown();
  }
  // Starts zeroed, so that TearDown finds no class names to walk if the file was never read.
  LocaleContext ctx_{};
  bool loaded_ = false;
};

TEST_F(UjisMatchTest, OneWildcardTakesAWholeCharacter) {
  const char *text = "\xa4\xa2\xa4\xa4z";  // two hiragana of two bytes, then z
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, text, "??z", '*', '?'), 1);
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, text, "???z", '*', '?'), 0);
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, text, "\xa4\xa2*", '*', '?'), 1);
  // The range compares whole characters: a4a2 lies between a4a1 and a4a3.
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, text, "[\xa4\xa1-\xa4\xa3]?z", '*', '?'), 1);
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, "\x8f\xb0\xa1x", "?x", '*', '?'), 1);
  // A lone lead byte does not convert.
  EXPECT_EQ(sqlval_match_mbs_in(&ctx_, "\xa4", "?", '*', '?'), -1);
}

}  // namespace

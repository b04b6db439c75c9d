// Collation sections, the tables derived from them, the choice of routines
// and what the routines compute, over small hand-written locales.
#include "locale/collate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "locale/collate_install.h"
#include "locale/collate_wide.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/tests/collate_fixture.h"
#include "locale/tests/text_stream.h"
#include "locale/wcscmp.h"

namespace {

enum : uint16_t { I = GL_WEIGHT_IGNORE, X = GL_WEIGHT_EXPANDS, T = GL_WEIGHT_CODE_TIE };

struct Features {
  bool sequence = false;  // ß expands to "ss", æ to "ae"
  bool element = false;   // "ch" collates as one unit after 'h'
  bool backward = false;  // accents compare from the end
};

// Three levels: letter, accent, case. '-' is ignored; x and y collate
// alike; the digits tie by code.
CollateSource toy_source(Features f) {
  CollateSource s;
  s.directions = {1, f.backward ? 2 : 1, 1};
  // Index 13 is left out because it belongs to the element "ch"; without that element no character
  // reaches its row.
  s.chars = {{"-", 1},    {"a", 2},    {"A", 3},  {"b", 4},     {"B", 5},    {"e", 6},
             {"\xE9", 7}, {"\xE8", 8}, {"s", 9},  {"\xDF", 10}, {"c", 11},   {"h", 12},
             {"x", 14},   {"y", 15},   {"1", 16}, {"2", 17},    {"\xE6", 18}};
  // The position of a row is its element index, so e, é and è (6, 7, 8) share 12 on level 1 and
  // part on level 2 with 2, 3 and 4, while a and A part only on level 3.
  s.rows = {{2, 2, 2},  {I, I, I},      {10, 2, 2},     {10, 2, 3}, {11, 2, 2},
            {11, 2, 3}, {12, 2, 2},     {12, 3, 2},     {12, 4, 2}, {13, 2, 2},
            {13, 3, 2}, {14, 2, 2},     {15, 2, 2},     {16, 2, 2}, {17, 2, 2},
            {17, 2, 2}, {20 | T, 2, 2}, {20 | T, 2, 2}, {10, 3, 2}};
  if (f.sequence) {
    // ß expands on all three levels and so equals "ss" throughout; æ expands on level 1 only,
    // where it reads 10 12 like "ae", then wins level 2 with 3 against 2.
    s.sequences = {{'s', 's'}, {'a', 'e'}};
    s.rows[10] = {X | 0, X | 0, X | 0};
    s.rows[18] = {X | 1, 3, 2};
  }
  if (f.element) s.elements = {{13, {'c', 'h'}}};
  return s;
}

struct Order {
  const char *a;
  const char *b;
  int sign;
  bool needs_sequence = false;
  bool needs_element = false;
};

// Orders that hold with accents forward (and backward where they agree).
const Order kOrders[] = {
    {"a", "b", -1},
    {"a", "A", -1},
    {"A", "b", -1},
    {"a", "aa", -1},
    {"", "a", -1},
    {"", "", 0},
    {"e", "\xE9", -1},
    {"\xE9", "\xE8", -1},
    {"a-b", "ab", 0},
    {"-", "", 0},
    {"x", "y", 0},
    {"xa", "yb", -1},
    {"1", "2", -1},
    {"21", "12", 1},
    {"ab", "Ab", -1},
    {"\xDF", "ss", 0, true},
    {"\xDF"
     "a",
     "ssb", -1, true},
    {"\xDF", "s", 1, true},
    {"\xE6", "ae", 1, true},  // level 2 of æ is its own
    {"\xE6", "b", -1, true},
    {"ch", "h", 1, false, true},
    {"ca", "ch", -1, false, true},
    {"cha", "hz", 1, false, true},
    {"c", "h", -1, false, true},
};

// Each pair must come out alike from the installed routine both ways round, the general routine,
// the counted routine over full lengths, and the sort keys, so the specialised routines are held
// to the general result.
void expect_orders(const Features &f) {
  CollateContext test(toy_source(f).text());
  ASSERT_EQ(test.read_result, 0);
  LocaleContext *ctx = &test.ctx;
  for (const Order &o : kOrders) {
    if ((o.needs_sequence && !f.sequence) || (o.needs_element && !f.element)) continue;
    SCOPED_TRACE(std::string(o.a) + " / " + o.b);
    EXPECT_EQ(ctx->strcoll_op(ctx, o.a, o.b), o.sign);
    EXPECT_EQ(ctx->strcoll_op(ctx, o.b, o.a), -o.sign);
    EXPECT_EQ(gl_coll_general(ctx, o.a, o.b), o.sign);
    EXPECT_EQ(ctx->strncoll_op(ctx, o.a, int32_t(strlen(o.a)), o.b, int32_t(strlen(o.b))), o.sign);
    EXPECT_EQ(sign_of(collate_key(ctx, o.a).compare(collate_key(ctx, o.b))), o.sign);
  }
}

TEST(Collation, OrdersUnderEachRoutine) {
  for (bool sequence : {false, true})
    for (bool element : {false, true})
      for (bool backward : {false, true}) {
        SCOPED_TRACE(testing::Message() << sequence << element << backward);
        expect_orders({sequence, element, backward});
      }
}

TEST(Collation, BackwardLevelDecidesByTheLastDifference) {
  for (bool backward : {false, true}) {
    CollateContext test(toy_source({false, false, backward}).text());
    LocaleContext *ctx = &test.ctx;
    // Level 1 ties at 12 12. The accents weigh 3 4 against 4 3: read forward the first pair
    // decides, 3 below 4, and read backward the last, 4 above 3.
    int sign = backward ? 1 : -1;
    EXPECT_EQ(ctx->strcoll_op(ctx, "\xE9\xE8", "\xE8\xE9"), sign);
    EXPECT_EQ(gl_coll_general(ctx, "\xE9\xE8", "\xE8\xE9"), sign);
    EXPECT_EQ(sign_of(collate_key(ctx, "\xE9\xE8").compare(collate_key(ctx, "\xE8\xE9"))), sign);
    // level 1 still decides first
    EXPECT_EQ(ctx->strcoll_op(ctx,
                              "\xE8"
                              "a",
                              "eb"),
              -1);
  }
}

TEST(Collation, FirstElementInTableOrderWins) {
  CollateSource s = toy_source({false, true, false});
  // "chx" listed after "ch" is never taken; "cx" before "c" alone
  s.rows.push_back({30, 2, 2});
  s.rows.push_back({31, 2, 2});
  s.elements.push_back({19, {'c', 'h', 'x'}});
  s.elements.insert(s.elements.begin(), {20, {'c', 'x'}});
  CollateContext test(s.text());
  ASSERT_EQ(test.read_result, 0);
  LocaleContext *ctx = &test.ctx;
  // "chx" is "ch" then "x": below the element of weight 30
  EXPECT_EQ(gl_coll_general(ctx, "chx", "chy"), 0);
  EXPECT_EQ(ctx->strcoll_op(ctx, "chx", "chy"), 0);
  // Without its element "cx" would open with c, 14, below h at 15; as a unit it weighs 31 and
  // comes out above.
  EXPECT_EQ(ctx->strcoll_op(ctx, "cx", "h"), 1);
  EXPECT_EQ(gl_coll_general(ctx, "cxa", "chx"), 1);
}

TEST(Collation, CodeTiesAndElementsTieAsOne) {
  CollateSource s = toy_source({false, true, false});
  s.rows[13] = {20 | T, 2, 2};  // "ch" ties with the digits: code 1, below both
  CollateContext test(s.text());
  LocaleContext *ctx = &test.ctx;
  // The first byte of "ch" is 0x63, above '1' at 0x31, so only the element's code of 1 can put it
  // below the digits.
  EXPECT_EQ(gl_coll_general(ctx, "ch", "1"), -1);
  EXPECT_EQ(gl_coll_general(ctx, "2", "ch"), 1);
  EXPECT_EQ(sign_of(collate_key(ctx, "ch").compare(collate_key(ctx, "1"))), -1);
}

TEST(Collation, ChoosesRoutinesByFeatures) {
  struct Case {
    int single_byte, sequences, elements, backward, kind;
    GlStrcollOp coll;
    GlStrncollOp ncoll;
    GlStrxfrmOp xfrm;
  } cases[] = {
      {1, 0, 0, 0, 1, gl_coll_bytes, gl_coll_bytes_n, gl_xfrm_general},
      {1, 0, 0, 1, 1, gl_coll_bytes, gl_coll_bytes_n, gl_xfrm_general},
      {1, 1, 0, 0, 1, gl_coll_bytes_seq, gl_coll_bytes_seq_n, gl_xfrm_general},
      {1, 0, 1, 0, 1, gl_coll_bytes_elem, gl_coll_bytes_elem_n, gl_xfrm_general},
      {1, 1, 0, 1, 1, gl_coll_general, gl_coll_general_n, gl_xfrm_general},
      {1, 1, 1, 0, 1, gl_coll_general, gl_coll_general_n, gl_xfrm_general},
      {1, 0, 1, 1, 1, gl_coll_general, gl_coll_general_n, gl_xfrm_general},
      {0, 0, 0, 0, 1, gl_coll_general, gl_coll_general_n, gl_xfrm_general},
      {0, 1, 0, 0, 2, gl_coll_thai, gl_coll_thai_n, gl_xfrm_thai},
      {1, 0, 0, 0, 2, gl_coll_thai, gl_coll_thai_n, gl_xfrm_thai},
  };
  for (const Case &c : cases) {
    // The context has no tables behind it: the choice rests on the fields set here. Two levels are
    // set so that a 2 in level_order[1] counts as backward. Kind 2 takes the Thai routines with
    // single_byte 0 or 1.
    LocaleContext ctx{};
    ctx.single_byte = c.single_byte;
    ctx.expansion_count = c.sequences;
    ctx.element_count = c.elements;
    ctx.collate_levels = 2;
    ctx.level_order[0] = 1;
    ctx.level_order[1] = c.backward ? 2 : 1;
    ctx.collate_kind = c.kind;
    gl_install_collation(&ctx);
    EXPECT_EQ(ctx.strcoll_op, c.coll);
    EXPECT_EQ(ctx.strncoll_op, c.ncoll);
    EXPECT_EQ(ctx.strxfrm_op, c.xfrm);
  }
}

TEST(Collation, IgnorablesAndEquivalents) {
  CollateContext test(toy_source({true, true, false}).text());
  ASSERT_EQ(test.read_result, 0);
  LocaleContext &ctx = test.ctx;
  ASSERT_NE(ctx.ignorables, nullptr);
  EXPECT_STREQ(ctx.ignorables[0], "-");
  EXPECT_EQ(memcmp(ctx.ignorables[0] + 1, "\0\0\0\0", 4), 0);
  EXPECT_EQ(ctx.ignorables[1], nullptr);
  ASSERT_NE(ctx.equivalents, nullptr);
  // the pure expansion ß is a group first made (index 10, before x and y)
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; ctx.equivalents[i].text; i++)
    pairs.push_back({ctx.equivalents[i].text, ctx.equivalents[i].representative});
  // The digits 1 and 2 have the same row yet make no pair, since the tie flag still tells them
  // apart by code. æ is absent too, because only its level 1 expands.
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"ss", "\xDF"}, {"x", "y"}}));
  EXPECT_EQ(ctx.element_starts['c'], 1);
  EXPECT_EQ(ctx.element_starts['h'], 0);
  EXPECT_EQ(ctx.byte_expansions[0][0xDF], &ctx.expansions[0]);
  EXPECT_EQ(ctx.byte_expansions[1][0xE6], nullptr);
  EXPECT_EQ(ctx.byte_expansions[0][0xE6], &ctx.expansions[1]);
  EXPECT_EQ(ctx.error, 0);
}

TEST(Collation, GroupsShareTheLastString) {
  CollateSource s = toy_source({});
  s.chars["z"] = 15;  // y and z share an index: one group x, y, z
  CollateContext test(s.text());
  LocaleContext &ctx = test.ctx;
  ASSERT_NE(ctx.equivalents, nullptr);
  // y and z reach row 15, and x has an equal row at 14. The last string stands for the group and
  // gets no entry of its own, so three strings give two pairs, then the null that ends the list.
  EXPECT_STREQ(ctx.equivalents[0].text, "x");
  EXPECT_STREQ(ctx.equivalents[0].representative, "z");
  EXPECT_STREQ(ctx.equivalents[1].text, "y");
  EXPECT_EQ(ctx.equivalents[1].representative, ctx.equivalents[0].representative);
  EXPECT_EQ(ctx.equivalents[2].text, nullptr);
}

TEST(Collation, CodeValueOrderBuildsNoLists) {
  CollateSource s = toy_source({});
  s.code_value = 1;
  CollateContext test(s.text());
  ASSERT_EQ(test.read_result, 0);
  EXPECT_EQ(test.ctx.ignorables, nullptr);
  EXPECT_EQ(test.ctx.equivalents, nullptr);
  EXPECT_EQ(test.ctx.code_order, 1);
  LocaleContext *ctx = &test.ctx;
  // By weight a (10) would come before B (11); by code 0x61 is above 0x42. The key is the text
  // itself, with the otherwise ignorable '-' kept.
  EXPECT_EQ(gl_coll_general(ctx, "a", "B"), 1);
  EXPECT_EQ(collate_key(ctx, "ab-"), "ab-");
}

TEST(Collation, GrowthRisesAndStays) {
  CollateSource s = toy_source({});
  // One element index stands for nine characters here, so the growth goes from the fixture's 4.0
  // to 9.0. The second locale has no elements and must not lower it.
  s.elements = {{13, {'c', 'h', 'c', 'h', 'c', 'h', 'c', 'h', 'c'}}};
  CollateContext first(s.text());
  ASSERT_EQ(first.read_result, 0);
  EXPECT_DOUBLE_EQ(first.ctx.collate_growth, 9.0);
  // a second locale read into the same context leaves it
  gl_free_collation(&first.ctx);
  first.ctx.collate_trie = gl_trie_create(2, 0, nullptr);
  TextStream in(toy_source({}).text());
  EXPECT_EQ(gl_read_collate_section(in.get(), &first.ctx), 0);
  EXPECT_DOUBLE_EQ(first.ctx.collate_growth, 9.0);
}

TEST(Collation, ThaiMethodReadsNothingMore) {
  TextStream in("thai_smo\nrest");
  LocaleContext ctx{};
  EXPECT_EQ(gl_read_collate_section(in.get(), &ctx), 0);
  EXPECT_EQ(ctx.collate_kind, GL_COLLATE_THAI);
  EXPECT_EQ(in.rest(), "rest");
  TextStream other("as_specified \n");
  ctx.error = 0;
  // The marker must match exactly: a space before the newline is refused without setting an error.
  // The context still holds the Thai kind from the first read, so the 0 shows that it is cleared.
  EXPECT_EQ(gl_read_collate_section(other.get(), &ctx), -1);
  EXPECT_EQ(ctx.collate_kind, 0);
  EXPECT_EQ(ctx.error, 0);
}

// The toy locale cut to two forward levels.
CollateSource two_level_source() {
  // Directions and rows have to shrink together: text() writes the weights in one run without
  // marking where a row ends. Without the case level a and A become alike.
  CollateSource s = toy_source({});
  s.directions = {1, 1};
  for (auto &row : s.rows) row.resize(2);
  return s;
}

TEST(Collation, TransformLayout) {
  CollateContext test(two_level_source().text());
  LocaleContext *ctx = &test.ctx;
  EXPECT_EQ(collate_key(ctx, ""), "\x01");
  // max weight 300: two digits a weight, (v - 2) in base 254 plus 2
  EXPECT_EQ(collate_key(ctx, "a"), std::string("\x02\x0A\x01\x02\x02", 5));
  EXPECT_EQ(ctx->strxfrm_op(ctx, nullptr, "ab", 0), 9);
  char small[4] = {'z', 'z', 'z', 'z'};
  // A buffer too small still yields the full length: 4 bytes a level and the separator make 9.
  // Three bytes are written with no terminator, and the fourth stays as it was.
  EXPECT_EQ(ctx->strxfrm_op(ctx, small, "ab", 3), 9);
  EXPECT_EQ(std::string(small, 4), std::string("\x02\x0A\x02z", 4));
  // a tied weight is followed by its code, in two digits (255 needs two)
  EXPECT_EQ(collate_key(ctx, "1"), std::string("\x02\x14\x02\x31\x01\x02\x02", 7));
}

// A weight takes one base-254 digit up to a maximum weight of 253, two up
// to 64515, three beyond: each level of "a" grows with it.
TEST(Collation, WeightDigitsFollowTheMaximumWeight) {
  CollateContext test(two_level_source().text());
  LocaleContext *ctx = &test.ctx;
  struct Case {
    int32_t maximum;
    size_t length;  // two levels and the separator between them
  } cases[] = {{253, 3}, {254, 5}, {64515, 5}, {64516, 7}};
  for (const Case &c : cases) {
    // The digit count follows the context's maximum at the time of the call, so it can be changed
    // after the read. 254 * 254 is 64516, the first maximum to take three digits: 3 + 1 + 3 gives
    // 7.
    ctx->max_weight = c.maximum;
    EXPECT_EQ(collate_key(ctx, "a").size(), c.length) << c.maximum;
  }
}

TEST(Collation, LengthsBothGivenOrBothOpen) {
  CollateContext test(toy_source({}).text());
  LocaleContext *ctx = &test.ctx;
  for (GlStrncollOp op : {gl_coll_general_n, gl_coll_bytes_n, gl_coll_bytes_seq_n,
                          gl_coll_bytes_elem_n, gl_coll_thai_n}) {
    ctx->error = 0;
    // The returned 0 also means equal, so only ctx->error tells the misuse apart, and it has to be
    // cleared before each call that is checked.
    EXPECT_EQ(op(ctx, "a", -1, "b", 1), 0);
    EXPECT_EQ(ctx->error, GL_ERR_ONE_LENGTH);
    ctx->error = 0;
    EXPECT_EQ(op(ctx, "ab", 1, "a", 1), 0);
    EXPECT_EQ(ctx->error, 0);
  }
  const GlWchar empty[] = {0};
  EXPECT_EQ(gl_wcoll_core(ctx, nullptr, -1, empty, -1), 0);
  EXPECT_EQ(ctx->error, GL_ERR_NULL_ARG);
}

TEST(Collation, CodeValueComparisons) {
  const GlWchar a[] = {0x41, 0x3042, 0}, b[] = {0x41, 0x42, 0};
  EXPECT_EQ(gl_wcscmp(a, b), 1);
  EXPECT_EQ(gl_wcscmp(b, a), -1);
  EXPECT_EQ(gl_wcscmp(a, a), 0);
  const GlWchar longer[] = {0x41, 0x42, 1, 0};
  EXPECT_EQ(gl_wcscmp(b, longer), -1);
  EXPECT_EQ(gl_wcscmp_counted(a, 1, b, 2), -1);
  EXPECT_EQ(gl_wcscmp_counted(a, 2, b, 2), 1);
  EXPECT_EQ(gl_wcscmp_counted(b, 2, b, 1), 1);
  EXPECT_EQ(gl_wcsncmp(a, b, 1), 0);
  CollateContext test(toy_source({}).text());
  LocaleContext *ctx = &test.ctx;
  EXPECT_EQ(gl_mbsncmp(ctx, "abc", "abd", 2), 0);
  // On a single-byte context two differing bytes give their difference, taken as unsigned: 0xE9 -
  // 0x61 is 136. Where one text ends first the result is plain 1 or -1, so only the sign means the
  // same throughout.
  EXPECT_EQ(gl_mbsncmp(ctx, "abc", "abd", 3), 'c' - 'd');
  EXPECT_EQ(gl_mbsncmp(ctx, "abc", "ab", 5), 1);
  EXPECT_EQ(gl_mbscmp(ctx, "ab", "ab"), 0);
  EXPECT_EQ(gl_mbscmp(ctx, "a", "ab"), -1);
  EXPECT_EQ(gl_mbscmp(ctx, "\xE9", "a"), 0xE9 - 'a');
}

// Numbers that size arrays or index them are checked first.
TEST(Collation, HostileSectionsAreRefused) {
  // Each lambda edits the first match in the written section, whose counts read "0 18 3 1 2 300".
  // If a pattern is no longer found, replace() throws out_of_range at npos, so a case cannot pass
  // unspoiled.
  struct Case {
    const char *what;
    std::string (*spoil)(std::string);
  } cases[] = {
      {"nine levels", [](std::string t) { return t.replace(t.find(" 18 3 "), 6, " 18 9 "); }},
      {"negative E", [](std::string t) { return t.replace(t.find(" 18 3 "), 6, " -1 3 "); }},
      {"huge E", [](std::string t) { return t.replace(t.find(" 18 3 "), 6, " 65535 3 "); }},
      {"negative element count",
       [](std::string t) { return t.replace(t.find(" 18 3 1 2 "), 10, " 18 3 -1 2 "); }},
      {"huge sequence count",
       [](std::string t) { return t.replace(t.find(" 18 3 1 2 "), 10, " 18 3 1 2000000 "); }},
      {"sequence past the count",
       [](std::string t) { return t.replace(t.find(" 4000 4000 4000"), 15, " 4000 4000 4005"); }},
      {"element index past E",
       [](std::string t) { return t.replace(t.find(" 2000d "), 7, " 2001f "); }},
      {"element length 0",
       [](std::string t) { return t.replace(t.find(" 2000d "), 7, " 0000d "); }},
  };
  // 2000d is length 2 and index 13: 2001f asks for index 31 when E is 18, and 0000d has no
  // characters. 4005 asks for sequence 5 when only 0 and 1 exist.
  for (const Case &c : cases) {
    std::string text = c.spoil(toy_source({true, true, false}).text());
    CollateContext test(text);
    EXPECT_EQ(test.read_result, -1) << c.what;
    EXPECT_EQ(test.ctx.error, GL_ERR_NOT_OBJECT) << c.what;
  }
}

TEST(Collation, TrieValuesPastTheTableAreRefused) {
  CollateSource s = toy_source({});
  s.chars["q"] = 19;  // E is 18
  // The trie comes before E in the section, so its values can be judged only once the counts are
  // read. The weight table stays null after the refusal.
  CollateContext test(s.text());
  EXPECT_EQ(test.read_result, -1);
  EXPECT_EQ(test.ctx.error, GL_ERR_NOT_OBJECT);
  EXPECT_EQ(test.ctx.level_weights[0], nullptr);
}

}  // namespace

namespace {

// The general routines keep their wide copies in the context: a shorter
// text reuses the block, a longer one grows it, and results stay.
TEST(Collation, ScratchAreaIsReused) {
  CollateContext test(toy_source({true, true, false}).text());
  LocaleContext *ctx = &test.ctx;
  EXPECT_EQ(gl_coll_general(ctx,
                            "\xDF"
                            "a",
                            "ssb"),
            -1);
  ASSERT_NE(ctx->collate_scratch, nullptr);
  const GlWchar *first = ctx->collate_scratch->wide[0];
  EXPECT_EQ(gl_coll_general(ctx, "a", "b"), -1);
  EXPECT_EQ(ctx->collate_scratch->wide[0], first);
  std::string longer(500, 'a');
  // The longer text has 502 characters. After 500 equal letters "ch" at 16 is above h at 15; the
  // short pair that follows checks that the long text leaves nothing behind in a new result.
  EXPECT_EQ(gl_coll_general(ctx, (longer + "ch").c_str(), (longer + "h").c_str()), 1);
  EXPECT_EQ(gl_coll_general(ctx, "cha", "hz"), 1);
}

}  // namespace

namespace {

// Thousands of indexes alike make one group without a quadratic walk.
TEST(Collation, ManyEqualIndexesMakeOneGroup) {
  CollateSource s;
  s.directions = {1, 1};
  // All rows are alike and E is 29999; comparing each index with each other would take about 450
  // million steps.
  s.rows.assign(30000, {5, 5});
  s.chars = {{"a", 1}, {"b", 29999}};
  CollateContext test(s.text());
  ASSERT_EQ(test.read_result, 0);
  int pairs = 0;
  while (test.ctx.equivalents[pairs].text) pairs++;
  EXPECT_EQ(pairs, 255);
  // "\xFF" is not in s.chars, so bytes the section does not list belong to the group as well.
  EXPECT_STREQ(test.ctx.equivalents[0].representative, "\xFF");
}

}  // namespace

// Collation: the default order (blank, digits, letters with the cases
// sharing a weight), modes, definitions loaded from arrays with groups,
// blocks, expansions and contractions, the errors of bad definitions, the
// node area's limit, and the definition given back as an array.
#include "foundation/collate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/collate_order.h"
#include "foundation/collate_table.h"
#include "foundation/errors.h"
#include "foundation/tests/core_messages_fixture.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"

namespace {

class CollateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    ASSERT_EQ(collate_load(nullptr), 1);
  }
  void TearDown() override {
    collate_reset();
    pending_error = PendingError{};
  }

  static int cmp(const std::string &a, const std::string &b) {
    LenString x[PSTR_MAX_LEN + 2], y[PSTR_MAX_LEN + 2];
    return collate_compare(to_pstr(a, x), to_pstr(b, y));
  }

  // Loads the lines as a definition array; the result of collate_load.
  static int load(const std::vector<std::string> &lines) {
    ValueRecord array{};
    const uint16_t extent = static_cast<uint16_t>(lines.size());
    EXPECT_EQ(val_make_array(&array, 1, &extent), 1);
    for (size_t i = 0; i < lines.size(); i++) {
      const uint16_t subscript = static_cast<uint16_t>(i);
      LenString text[PSTR_MAX_LEN + 2];
      EXPECT_EQ(val_array_set_string(&array, &subscript, to_pstr(lines[i], text)), 1);
    }
    const int result = collate_load(&array);
    val_clear(&array);
    return result;
  }

  // The error 906 text a definition gives, "" when it compiles.
  static std::string compile_error(const std::vector<std::string> &lines) {
    CoreMessages messages({{906, "line %d column %d"}});
    std::vector<LenString *> pointers;
    std::vector<std::vector<LenString>> storage;
    for (const std::string &line : lines) {
      storage.emplace_back(PSTR_MAX_LEN + 2);
      pointers.push_back(to_pstr(line, storage.back().data()));
    }
    pending_error = PendingError{};
    CollationTable table;
    if (collate_compile(pointers.data(), static_cast<int>(pointers.size()), &table)) return "";
    EXPECT_EQ(pending_error.pending_code, ERR_COLLATION_SYNTAX);
    return from_pstr(pending_error.text);
  }
};

TEST_F(CollateTest, TheDefaultOrder) {
  EXPECT_EQ(collate_get_mode(), 1);
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {
      {"abc", "ABC", -1}, {"ABC", "abc", 1}, {"abc", "abc", 0}, {"abc", "ABD", -1},
      {"ab", "a-b", -1},  {"a-b", "ab", 1},  {" 9", "0", -1},   {"9", "a", -1},
      {"a", "ab", -1},    {"B", "a", 1},     {"", "a", -1},     {"a.b", "a,b", 1},
  };
  for (const Case &c : cases) EXPECT_EQ(cmp(c.a, c.b), c.order) << c.a << " / " << c.b;
}

TEST_F(CollateTest, ModesSelectTheOrder) {
  collate_set_mode(-1);
  EXPECT_EQ(cmp("abc", "ABC"), 0);
  EXPECT_EQ(cmp("a-b", "ab"), 0);
  collate_set_mode(0);
  EXPECT_EQ(cmp("B", "a"), -1);
  EXPECT_EQ(cmp("a", "ab"), -1);
  EXPECT_EQ(cmp("abc", "ABC"), 1);
  // Mode 2 with nothing loaded uses the built-in table.
  collate_set_mode(2);
  EXPECT_EQ(cmp("abc", "ABC"), -1);
  // A mode whose table is missing compares by codes.
  collate_reset();
  collate_set_mode(1);
  EXPECT_EQ(cmp("B", "a"), -1);
  collate_set_mode(7);
  EXPECT_EQ(collate_get_mode(), 1);
}

TEST_F(CollateTest, ContractionsAndTheirUnweightedStart) {
  ASSERT_EQ(load({"(aA)", "\"ch\" $"}), 1);
  EXPECT_EQ(collate_get_mode(), 1);  // loading keeps the mode
  collate_set_mode(2);
  EXPECT_EQ(cmp("ch", "a"), 1);  // one unit above a
  EXPECT_EQ(cmp("c", ""), 1);    // a lone c is ignorable: equal but for it
  EXPECT_EQ(cmp("ca", "a"), 1);
  EXPECT_EQ(cmp("ca", "ch"), -1);
  EXPECT_EQ(cmp("chA", "cha"), 1);
  collate_set_mode(-2);
  EXPECT_EQ(cmp("ca", "a"), 0);
}

TEST_F(CollateTest, ExpansionsSortBesideTheirCharacters) {
  ASSERT_EQ(load({"a-z", "#230=\"ae\" #248<\"oe\" $"}), 1);
  collate_set_mode(2);
  EXPECT_EQ(cmp("\xe6", "ae"), 1);   // after its expansion
  EXPECT_EQ(cmp("\xf8", "oe"), -1);  // before it
  EXPECT_EQ(cmp("\xe6", "af"), -1);  // primaries first
  EXPECT_EQ(cmp("b\xe6x", "b\xe6x"), 0);
  EXPECT_EQ(cmp("\xe6z", "aez"), 1);
}

TEST_F(CollateTest, BadDefinitionsGiveError906AtThePlace) {
  struct Case {
    std::vector<std::string> lines;
    const char *error;
  } cases[] = {
      {{"abc"}, "line 1 column 4"},                 // no "$"
      {{"ab", "cad $"}, "line 2 column 2"},         // a twice
      {{"a a=\"b\" $"}, "line 1 column 5"},         // an expansion of an assigned character
      {{"a=\"b\" b=\"c\" $"}, "line 1 column 13"},  // an expansion inside an expansion
      {{"z-a $"}, "line 1 column 3"},               // a range backwards
      {{"#0 $"}, "line 1 column 1"},                // code 0
      {{"a - $"}, "line 1 column 5"},               // a range without its end
      {{"= $"}, "line 1 column 1"},                 // "=" alone
      {{"(a (b) $"}, "line 1 column 4"},            // a group inside a group
      {{"a) $"}, "line 1 column 2"},
  };
  for (const Case &c : cases) EXPECT_EQ(compile_error(c.lines), c.error) << c.lines[0];
  EXPECT_EQ(compile_error({"! a comment", "/! /- #065, $"}), "");
}

TEST_F(CollateTest, LoadFailuresKeepTheTablesAndPost907) {
  ASSERT_EQ(load({"b a $"}), 1);
  collate_set_mode(2);
  EXPECT_EQ(cmp("a", "b"), 1);
  EXPECT_EQ(load({"a a $"}), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_COLLATION_SYNTAX);  // the first error stays
  EXPECT_GE(pending_error.error_count, 2);
  EXPECT_EQ(cmp("a", "b"), 1);
  // An array of two dimensions is ignored without an error.
  pending_error = PendingError{};
  ValueRecord square{};
  const uint16_t extents[2] = {2, 2};
  ASSERT_EQ(val_make_array(&square, 2, extents), 1);
  EXPECT_EQ(collate_load(&square), 0);
  EXPECT_EQ(pending_error.error_count, 0);
  val_clear(&square);
}

// Contractions need trie nodes of 5 bytes and slots of 3: a definition
// whose nodes would pass the 256 bytes byte links can address is refused.
TEST_F(CollateTest, TheNodeAreaIsBounded) {
  std::vector<std::string> many;
  for (int c = 0; c < 26; c++) {
    std::string line;
    for (int d = 0; d < 3; d++) line += std::string("\"") + char('a' + c) + char('a' + d) + "\" ";
    many.push_back(line);
  }
  many.push_back("$");
  EXPECT_NE(compile_error(many), "");
  EXPECT_EQ(compile_error({"\"ab\" \"ac\" \"abc\" $"}), "");
  const std::string first = "a=\"" + std::string(200, 'b') + "\"";
  EXPECT_NE(compile_error({first, "c=\"" + std::string(60, 'b') + "\" $"}), "");
  EXPECT_EQ(compile_error({first, "c=\"" + std::string(50, 'b') + "\" $"}), "");
}

TEST_F(CollateTest, TheDefinitionComesBackAsAnArray) {
  ValueRecord out{};
  ASSERT_EQ(collate_definition_array(0, &out), 1);
  ASSERT_EQ(out.tag, VAL_ARRAY);
  ASSERT_EQ(out.array.extent[0], 2);
  const uint16_t second = 1;
  ValueRecord element{};
  val_array_get(&out, &second, &element);
  EXPECT_EQ(from_pstr(val_text(&element)),
            "(nN)(oO)(pP)(qQ)(rR)(sS)(tT)(uU)(vV)(wW)(xX)(yY)(zZ):*:$");
  val_clear(&out);
  EXPECT_EQ(collate_definition_array(1, &out), 0);  // nothing loaded
  EXPECT_EQ(out.tag, VAL_NUMBER);
  ASSERT_EQ(load({"b a", "$"}), 1);
  ASSERT_EQ(collate_definition_array(1, &out), 1);
  EXPECT_EQ(out.array.extent[0], 2);
  val_clear(&out);
}

}  // namespace

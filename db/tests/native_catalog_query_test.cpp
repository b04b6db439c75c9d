/*
 * Checks the catalog calls of DbCatalogResult against a scripted server, without a database. A
 * test adds queries to fake_esql(), each with a fragment of statement text, its columns and the
 * rows to answer, then calls the builder and compares the cursor's rows, joined with '|', or the
 * statement texts in the log. Privileges, columns, statistics and primary keys begin with the
 * tables query, whose rows decide what is asked next, so their tests script both stages. The
 * script and its log are shared state, and loops over cases reset them first. A cursor that was
 * returned must be destroyed before TearDown, which checks that nothing stayed open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/native_catalog.h"
#include "db/native_catalog_cursor.h"
#include "db/tests/native_catalog_rows.h"
#include "db/tests/native_fake_server.h"

namespace {

// Type code, length and name, with the codes a description gives: 13 is VARCHAR, 1 SMALLINT and 2
// INTEGER.
const FakeColumn kText{13, 128, "t"};
const FakeColumn kShort{1, 2, "n"};
const FakeColumn kInt{2, 4, "i"};

// The tables query of the catalog texts: qualifier, owner, name, type
// letter, remarks, table number.
FakeQuery tables_query(std::vector<std::vector<FakeCell>> rows) {
  // The fragment is common to every form of the tables query, so one script entry serves whatever
  // patterns a test passes.
  return {"from systables where", {kText, kText, kText, kText, kText, kInt}, std::move(rows)};
}

class NativeCatalogQuery : public FakeNativeTest {
 protected:
  void SetUp() override {
    FakeNativeTest::SetUp();
    // The builder works on the base's connection, so it is made after the base's SetUp and deleted
    // before its TearDown.
    builder = new DbCatalogResult(connection, fake_server_ops());
  }
  void TearDown() override {
    delete builder;
    FakeNativeTest::TearDown();
    // Runs after every test, so the tests of failures also prove that areas, statements and
    // cursors are released on the way out.
    EXPECT_EQ(fake_esql().open_areas, 0);
    EXPECT_TRUE(fake_esql().statements.empty());
    EXPECT_TRUE(fake_esql().cursors.empty());
  }
  int32_t Code() const { return CodeOf(connection); }
  static std::vector<std::string> Rows(DbCursor *cursor) { return catalog_cursor_rows(cursor); }
  // Gives the first logged prepare that contains `part`, or an empty text when there is none.
  std::string Prepared(const std::string &part) const {
    for (const std::string &l : fake_esql().log)
      if (l.rfind("prepare ", 0) == 0 && l.find(part) != std::string::npos) return l;
    return "";
  }

  DbCatalogResult *builder = nullptr;
};

TEST_F(NativeCatalogQuery, TablesOfTheThreeKindsAndTheirTypeTexts) {
  fake_esql().Add(tables_query({{"", "informix", "systables", "T", "", "1"},
                                {"", "ann", "orders", "T", "", "100"},
                                {"", "ann", "v1", "V", "", "101"},
                                {"", "ann", "s1", "S", "", "102"},
                                {"", "ann", "odd", "Q", "", "103"},
                                {"", "ann", "odd2", "Q", "", "5"}}));
  DbCursor *cursor = builder->Tables(connection, nullptr, "", "", "");
  ASSERT_NE(cursor, nullptr);
  // The type text comes from the letter unless the table number is below 100, which makes it a
  // system table. So "odd" with the unknown letter Q and number 103 has an empty type, while
  // "odd2" with the same letter and number 5 is a SYSTEM TABLE. Empty qualifiers and remarks come
  // out as NULL.
  EXPECT_EQ(Rows(cursor),
            (std::vector<std::string>{"NULL|informix|systables|SYSTEM TABLE|NULL",
                                      "NULL|ann|orders|TABLE|NULL", "NULL|ann|v1|VIEW|NULL",
                                      "NULL|ann|s1|SYNONYM|NULL", "NULL|ann|odd||NULL",
                                      "NULL|ann|odd2|SYSTEM TABLE|NULL"}));
  db_destroy(cursor);
  // The outermost form: three parts joined, an empty owner as the first
  // wildcard.
  const std::string text = Prepared("systables");
  EXPECT_NE(text.find("tabid < 100 and owner like '%' and tabname like '%' union select"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("tabtype = 'S'"), std::string::npos);
}

TEST_F(NativeCatalogQuery, PatternsAndTheirComparisons) {
  struct Case {
    const char *owner, *table, *expected;
  };
  // A pattern without a wildcard is compared with =, one with a wildcard with like. In the third
  // case the % is a real wildcard, so like stays and the backslash before the underscore must stay
  // with it.
  const Case cases[] = {
      {"ann", "ord%", "owner = 'ann' and tabname like 'ord%' union"},
      // The only wildcard is escaped: the escape goes, the comparison is
      // plain, with the escape clause.
      {"ann", "my\\_table", "tabname = 'my_table' escape '\\' union"},
      {"ann", "my\\_t%", "tabname like 'my\\_t%' escape '\\' union"},
      // A quote inside a pattern stays inside the literal.
      {"o'brien", "t", "owner = 'o''brien' and tabname = 't' union"},
  };
  for (const Case &c : cases) {
    // Prepared gives the first match in the log, so the statements of the case before must be
    // gone.
    fake_esql().Reset();
    fake_esql().Add(tables_query({}));
    DbCursor *cursor = builder->Tables(connection, nullptr, "", c.owner, c.table);
    ASSERT_NE(cursor, nullptr) << c.table;
    EXPECT_NE(Prepared("systables").find(c.expected), std::string::npos) << Prepared("systables");
    db_destroy(cursor);
  }
}

TEST_F(NativeCatalogQuery, HostilePatternsAndLongTextsAreRefused) {
  fake_esql().Add(tables_query({}));
  const std::string long_name(128, 'x');
  // A double quote, a line feed and a control character: each is refused with code 4 wherever it
  // stands in the pattern.
  const char *refused[] = {"a\"b", "tab\nle", "x\x01"};
  for (const char *p : refused) {
    EXPECT_EQ(builder->Tables(connection, nullptr, "", "ann", p), nullptr);
    EXPECT_EQ(Code(), 4);
  }
  // 129 characters, one more than a name may have. The 128 of long_name pass this check, and the
  // next call fails only on the length of the whole text, with another code.
  EXPECT_EQ(builder->Tables(connection, nullptr, "", "ann", (long_name + "y").c_str()), nullptr);
  EXPECT_EQ(Code(), 4);
  // Three parts of two 128-byte names do not fit 512 bytes: never cut.
  EXPECT_EQ(builder->Tables(connection, nullptr, "", long_name.c_str(), long_name.c_str()),
            nullptr);
  EXPECT_EQ(Code(), 12);
  // All the refusals above came before anything was sent, although a matching query was ready to
  // answer.
  EXPECT_FALSE(fake_esql().Logged("prepare"));
  // Names pasted as identifiers refuse quotes, blanks and semicolons.
  EXPECT_EQ(builder->SpecialColumns(connection, nullptr, 1, "", "ann", "t; drop table x", 1, 1),
            nullptr);
  EXPECT_EQ(Code(), 4);
}

// A query text of 511 characters is sent; one of 512 might have been cut
// and is refused.
TEST_F(NativeCatalogQuery, LongestConditionThatFits) {
  char out[513];
  ASSERT_EQ(catalog_where_text(builder, "a", "b", out, sizeof out, 4779), 1);
  // "a" and "b" take one character each, so what remains is the length of the fixed text around
  // the two names.
  const size_t base = std::strlen(out) - 2;
  bool sent_511 = false;
  for (int odd = 0; odd <= 1; ++odd) {
    // The owner adds two characters for each quote and one for the "x": 10 quotes and the "x" make
    // 21. The table adds 2 * 128 = 256. The odd pass is needed because doubled quotes alone change
    // the length in steps of two and could step over 511. The owner never passes 128 characters,
    // so length of the text is the only ground for refusal.
    for (int quotes = 1; quotes <= 127; ++quotes) {
      // Quotes are doubled inside the literals.
      const std::string o = std::string(static_cast<size_t>(quotes), '\'') + (odd ? "x" : "");
      const std::string t(128, '\'');
      const size_t would_be = base + 2 * static_cast<size_t>(quotes) + odd + 2 * t.size();
      const int16_t made = catalog_where_text(builder, o.c_str(), t.c_str(), out, sizeof out, 4779);
      EXPECT_EQ(made, would_be < 512 ? 1 : 0) << quotes << " " << odd;
      if (made != 0) {
        EXPECT_EQ(std::strlen(out), would_be);
      }
      sent_511 = sent_511 || (made != 0 && would_be == 511);
    }
  }
  // Without this the loop could pass while never meeting the longest text allowed.
  EXPECT_TRUE(sent_511);
  EXPECT_EQ(Code(), 12);
}

TEST_F(NativeCatalogQuery, TablePrivilegeLettersAreReordered) {
  fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"}}));
  // The last column holds a letter for each privilege. A capital means it may be granted on,
  // giving YES, and a small letter gives NO. Dashes and the '*' make no row, so "s--U*---" gives
  // two rows.
  fake_esql().Add({"systabauth",
                   {kText, kText, kText, kText, kText, kText, kText, kText},
                   {{"", "ann", "orders", "ann", "bob", "", "", "s--U*---"}}});
  DbCursor *cursor = builder->TablePrivileges(connection, nullptr, "", "ann", "orders");
  ASSERT_NE(cursor, nullptr);
  // Fetched position 3 comes third, position 0 sixth.
  EXPECT_EQ(Rows(cursor), (std::vector<std::string>{"NULL|ann|orders|ann|bob|UPDATE|YES",
                                                    "NULL|ann|orders|ann|bob|SELECT|NO"}));
  db_destroy(cursor);
  // The inner tables query and the privileges query of the one table.
  EXPECT_NE(Prepared("select '', owner, tabname, tabtype, '', tabid from systables where owner"),
            "");
  EXPECT_NE(Prepared("systabauth").find("t.tabname = 'orders'"), std::string::npos)
      << Prepared("systabauth");
}

TEST_F(NativeCatalogQuery, ShortOrNullLetterTextsGiveFewerRows) {
  fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"}}));
  // Bob's text ends after one letter, and the positions beyond its end count as not granted. Eve's
  // is NULL and gives no row, without ending the whole call.
  fake_esql().Add({"systabauth",
                   {kText, kText, kText, kText, kText, kText, kText, kText},
                   {{"", "ann", "orders", "ann", "bob", "", "", "S"},
                    {"", "ann", "orders", "ann", "eve", "", "", std::nullopt}}});
  DbCursor *cursor = builder->TablePrivileges(connection, nullptr, "", "ann", "orders");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Rows(cursor), (std::vector<std::string>{"NULL|ann|orders|ann|bob|SELECT|YES"}));
  db_destroy(cursor);
}

TEST_F(NativeCatalogQuery, ColumnPrivilegesInTheirOrder) {
  fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"}}));
  // Three letters here instead of eight, and the rows keep the order of the letters: "s" gives
  // SELECT with NO, "U" gives UPDATE with YES.
  fake_esql().Add({"syscolauth",
                   {kText, kText, kText, kText, kText, kText, kText, kText, kText},
                   {{"", "ann", "orders", "qty", "ann", "bob", "", "", "sU-"}}});
  DbCursor *cursor = builder->ColumnPrivileges(connection, nullptr, "", "ann", "orders");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Rows(cursor), (std::vector<std::string>{"NULL|ann|orders|qty|ann|bob|SELECT|NO",
                                                    "NULL|ann|orders|qty|ann|bob|UPDATE|YES"}));
  db_destroy(cursor);
}

TEST_F(NativeCatalogQuery, ColumnsFromTheCatalogAndOfASynonymByDescribe) {
  fake_esql().Add(
      tables_query({{"", "ann", "orders", "T", "", "100"}, {"", "ann", "syn", "S", "", "101"}}));
  // colname, coltype, collength for a NOT NULL CHAR(10) and a VARCHAR(40,5).
  const std::vector<FakeColumn> columns = {kText,  kText,  kText,  kText,  kShort, kText,  kShort,
                                           kShort, kShort, kShort, kShort, kText,  kShort, kShort};
  // The numbers are packed as the catalog has them. Type 256 is CHAR, 0, with the NOT NULL flag,
  // hence CHAR and nullable 0 in the result. Length 1320 is 5 * 256 + 40, a VARCHAR of at most 40
  // with 5 reserved, which come back as the last two fields.
  fake_esql().Add(
      {"syscolumns c",
       columns,
       {{"", "ann", "orders", "code", "256", "", "10", "10", "10", "10", "256", "", "10", "10"},
        {"", "ann", "orders", "note", "13", "", "1320", "1320", "1320", "1320", "13", "", "1320",
         "1320"}}});
  // Needs no rows, since the columns of a synonym are taken from the description of this select.
  fake_esql().Add({"select * from ann.syn", {{2, 4, "id"}, {0, 5, "tag"}}, {}});
  DbCursor *cursor = builder->Columns(connection, nullptr, "", "ann", "");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Rows(cursor), (std::vector<std::string>{
                              "NULL|ann|orders|code|1|CHAR|10|10|NULL|NULL|0|NULL|NULL|NULL",
                              "NULL|ann|orders|note|12|VARCHAR|40|40|NULL|NULL|1|NULL|40|5",
                              "NULL|ann|syn|id|4|INTEGER|10|4|0|10|1|NULL|NULL|NULL",
                              "NULL|ann|syn|tag|1|CHAR|5|5|NULL|NULL|1|NULL|NULL|NULL"}));
  db_destroy(cursor);
  // The synonym was described, not looked up in the catalog.
  EXPECT_EQ(Prepared("syscolumns c").find("'syn'"), std::string::npos);
}

// The statistics query: owner, table, uniqueness, index owner and name,
// clustering, rows and eight key numbers.
FakeQuery statistics_query(std::vector<std::vector<FakeCell>> rows) {
  std::vector<FakeColumn> columns = {kText, kText, kText, kText, kText, kText,
                                     kText, kText, kText, kText, kInt,  kText};
  // Twelve columns and eight key numbers, so a scripted row needs twenty cells.
  for (int i = 0; i < 8; ++i) columns.push_back(kShort);
  return {"left join sysindexes", columns, std::move(rows)};
}

// Answers with one column name for each execution. With by_parameter set the column number picks
// the row: 1 gives "id", 2 "qty" and 3 "code".
FakeQuery index_columns() {
  FakeQuery q{"c.colno = ?", {kText}, {{"id"}, {"qty"}, {"code"}}};
  q.by_parameter = true;
  return q;
}

TEST_F(NativeCatalogQuery, StatisticsSkipViewsAndListKeyColumns) {
  fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"},
                                {"", "ann", "v1", "V", "", "101"},
                                {"", "ann", "bare", "T", "", "102"}}));
  // Key numbers are column numbers, negative for a descending key, and the first 0 ends the list.
  // "1", "-3" therefore gives id with A and code with D. Letter U becomes 0 in the non-unique
  // field and D becomes 1; the clustering letter C becomes type 1 and '-' type 3.
  fake_esql().Add(statistics_query({{"",   "ann", "orders", "U",  "ann", "ix1", "C", "",  "",  "",
                                     "42", "",    "1",      "-3", "0",   "0",   "0", "0", "0", "0"},
                                    {"", "ann", "orders", "D", "ann", "ix2", "-", "",  "", "", "42",
                                     "", "2",   "0",      "0", "0",   "0",   "0", "0", "0"}}));
  fake_esql().Add(index_columns());
  DbCursor *cursor = builder->Statistics(connection, nullptr, "", "ann", "");
  ASSERT_NE(cursor, nullptr);
  const std::vector<std::string> table_rows = {
      "NULL|ann|orders|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL",
      "NULL|ann|orders|0|ann|ix1|1|1|id|A|NULL|NULL",
      "NULL|ann|orders|0|ann|ix1|1|2|code|D|NULL|NULL",
      "NULL|ann|orders|1|ann|ix2|3|1|qty|A|NULL|NULL"};
  std::vector<std::string> rows = Rows(cursor);
  // Four rows for "orders" and four for "bare"; the view adds none.
  ASSERT_EQ(rows.size(), 8u);  // the same script answers for "bare"
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4), table_rows);
  db_destroy(cursor);
  EXPECT_EQ(Prepared("left join sysindexes").find("'v1'"), std::string::npos);
  // The view must be absent from every statement, not only from the first statistics query that
  // Prepared finds.
  for (const std::string &l : fake_esql().log)
    EXPECT_EQ(l.find("tabname = 'v1'"), std::string::npos);
}

TEST_F(NativeCatalogQuery, TableWithoutIndexesHasItsOwnRowOnly) {
  fake_esql().Add(tables_query({{"", "ann", "bare", "T", "", "102"}}));
  // What a left join gives for a table without an index: the index fields and key numbers are
  // NULL, but the row is there and still yields the table's own row.
  std::vector<FakeCell> row = {"", "ann", "bare", std::nullopt, std::nullopt, std::nullopt,
                               "", "",    "",     "",           "7",          ""};
  for (int i = 0; i < 8; ++i) row.push_back(std::nullopt);
  fake_esql().Add(statistics_query({row}));
  DbCursor *cursor = builder->Statistics(connection, nullptr, "", "ann", "bare");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Rows(cursor),
            (std::vector<std::string>{"NULL|ann|bare|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL"}));
  db_destroy(cursor);
}

TEST_F(NativeCatalogQuery, PrimaryKeyOfAConstraintOrOfAUniqueFirstIndex) {
  struct Case {
    std::vector<std::vector<FakeCell>> constraint;
    const char *uniqueness;
    std::vector<std::string> keys;
  };
  // In the first case the constraint names ix2, and its column qty is the key although ix2 is not
  // unique and ix1 is. In the second no constraint is found, so the unique first index stands in
  // with columns 1 and 3, id and code. In the third that index is not unique either, and the
  // result is a cursor without rows, not NULL.
  const Case cases[] = {
      {{{"ann", "orders", "ix2"}}, "U", {"NULL|ann|orders|qty|1"}},
      {{}, "U", {"NULL|ann|orders|id|1", "NULL|ann|orders|code|2"}},
      {{}, "D", {}},
  };
  for (const Case &c : cases) {
    fake_esql().Reset();
    fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"}}));
    fake_esql().Add(
        statistics_query({{"",   "ann", "orders", c.uniqueness, "ann", "ix1", "-", "",  "",  "",
                           "42", "",    "1",      "3",          "0",   "0",   "0", "0", "0", "0"},
                          {"",   "ann", "orders", "D", "ann", "ix2", "-", "",  "",  "",
                           "42", "",    "2",      "0", "0",   "0",   "0", "0", "0", "0"}}));
    fake_esql().Add(index_columns());
    fake_esql().Add({"sysconstraints", {kText, kText, kText}, c.constraint});
    DbCursor *cursor = builder->PrimaryKeys(connection, nullptr, "", "ann", "orders");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(Rows(cursor), c.keys);
    db_destroy(cursor);
  }
}

TEST_F(NativeCatalogQuery, FailuresEndWithNullAndFreeEverything) {
  fake_esql().Add(tables_query({{"", "ann", "orders", "T", "", "100"}}));
  FakeQuery failing{"systabauth", {kText}, {}};
  // The tables query succeeds and the second stage fails at its fetch, so there is work of both
  // stages to release.
  failing.fetch_code = -244;
  fake_esql().Add(failing);
  EXPECT_EQ(builder->TablePrivileges(connection, nullptr, "", "ann", "orders"), nullptr);
  EXPECT_EQ(sqlca.sqlcode, -244);  // put back after the clean-up
  fake_esql().Reset();
  FakeQuery unprepared = tables_query({});
  // Here the very first statement fails, before any cursor is open.
  unprepared.prepare_code = -206;
  fake_esql().Add(unprepared);
  EXPECT_EQ(builder->Tables(connection, nullptr, "", "ann", ""), nullptr);
  EXPECT_EQ(sqlca.sqlcode, -206);
}

// A row builder that runs out of memory at the second row.
class FailingBuilder : public DbCatalogResult {
 public:
  using DbCatalogResult::DbCatalogResult;
  int16_t TableRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                    const ColumnTemplate *templates) override {
    // Row 0 is built as usual, so the failure, told by 0, comes when there is already a row to
    // free.
    return row == 0 ? DbCatalogResult::TableRows(fetched, table, row, templates) : int16_t{0};
  }
};

TEST_F(NativeCatalogQuery, ARowBuilderFailureIsOutOfMemory) {
  fake_esql().Add(
      tables_query({{"", "ann", "a", "T", "", "100"}, {"", "ann", "b", "T", "", "101"}}));
  FailingBuilder failing(connection, fake_server_ops());
  EXPECT_EQ(failing.Tables(connection, nullptr, "", "ann", ""), nullptr);
  EXPECT_EQ(Code(), 7);
  // The cursor on the server was open when the row failed, and it must have been closed on the way
  // out.
  EXPECT_TRUE(fake_esql().Logged("close vp_catalog_c"));
}

TEST_F(NativeCatalogQuery, SpecialColumnIsTheRowIdentifier) {
  // Only the description of rowid is needed, so the query has no rows and the result still has
  // one.
  fake_esql().Add({"select rowid from ann.orders", {kInt}, {}});
  DbCursor *cursor = builder->SpecialColumns(connection, nullptr, 1, "", "ann", "orders", 1, 1);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Rows(cursor), (std::vector<std::string>{"2|ROWID|2|INTEGER|10|4|0|1"}));
  db_destroy(cursor);
  // The same call with 2 as its second argument is refused with a code of its own.
  EXPECT_EQ(builder->SpecialColumns(connection, nullptr, 2, "", "ann", "orders", 1, 1), nullptr);
  EXPECT_EQ(Code(), 10);
  // No scripted query matches this table, so its select cannot be prepared and the call ends with
  // NULL.
  EXPECT_EQ(builder->SpecialColumns(connection, nullptr, 1, "", "ann", "nothing", 1, 1), nullptr);
}

}  // namespace

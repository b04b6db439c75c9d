/*
 * Checks how the client scans identifiers, recognises keywords, splits database specifications,
 * removes duplicate names, quotes identifiers and keeps named records in a string table. The first
 * tests are mostly tables of inputs and expected results, run against plain functions without a
 * server connection. The quoting test differs in that it changes DELIMIDENT in the process
 * environment, while the scan takes that setting as an argument. The string table test follows one
 * table from creation to release, so the order of its calls matters.
 */
#include "sqlclient/esql/esql_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_keywords.h"
#include "sqlclient/esql/strtab.h"

namespace {

// A name may have 18 characters, which is why `out` has 19 bytes with the terminator. A non-null
// `delimident` lifts the rule on which characters may appear: "1cursor" and "my-cursor" turn from
// -1 to 0. Trailing blanks are dropped, but a blank inside the name is refused.
TEST(EsqlNames, IdentifierScan) {
  const struct {
    const char *name;
    const char *delimident;
    int result;
  } cases[] = {
      {"abcdefghijklmnopqr", nullptr, 0},    // 18 characters
      {"abcdefghijklmnopqrs", nullptr, -1},  // 19
      {"_cursor1", nullptr, 0},
      {"1cursor", nullptr, -1},
      {"1cursor", "y", 0},
      {"my-cursor", nullptr, -1},
      {"my-cursor", "y", 0},
      {"", nullptr, -1},
      {"c1   ", nullptr, 0},
      {"a b", nullptr, -1},
  };
  for (const auto &c : cases) {
    char out[19];
    EXPECT_EQ(esql_scan_identifier(c.name, c.delimident, out), c.result) << c.name;
  }
  char out[19];
  ASSERT_EQ(esql_scan_identifier("c1   ", nullptr, out), 0);
  EXPECT_STREQ(out, "c1");
  EXPECT_EQ(esql_scan_identifier(nullptr, nullptr, out), -1);
}

// The result is 0 for a keyword and -1 otherwise, so it must not be read as a truth value. Case is
// ignored, and only whole words match: "selector" is refused.
TEST(EsqlNames, Keywords) {
  EXPECT_EQ(esql_is_sql_keyword("select"), 0);
  EXPECT_EQ(esql_is_sql_keyword("SeLeCt"), 0);
  EXPECT_EQ(esql_is_sql_keyword("selector"), -1);
  EXPECT_EQ(esql_is_sql_keyword("all"), 0);
  EXPECT_EQ(esql_is_sql_keyword("work"), 0);
  EXPECT_EQ(esql_is_sql_keyword(std::string(40, 'a').c_str()), -1);
  EXPECT_EQ(kSqlKeywordCount, 99u);
  EXPECT_EQ(kReservedWordCount, 279u);
  // Both tables must stay in strcmp order, and a word added to or removed from either also changes
  // its count above.
  EXPECT_TRUE(std::is_sorted(kSqlKeywords, kSqlKeywords + kSqlKeywordCount,
                             [](const char *a, const char *b) { return std::strcmp(a, b) < 0; }));
  EXPECT_TRUE(std::is_sorted(kReservedWords, kReservedWords + kReservedWordCount,
                             [](const ReservedWord &a, const ReservedWord &b) {
                               return std::strcmp(a.word, b.word) < 0;
                             }));
}

// With 20-byte outputs, a part may have 19 characters: "abcdefghijklmnopqrs" fits and one letter
// more gives -1. An empty database is accepted but an empty server after "@" is not. A leading
// "//" takes the server up to the next slash and leaves that slash on the database.
TEST(EsqlNames, SplitSpecifications) {
  const struct {
    const char *spec;
    int result;
    const char *server;
    const char *database;
    int is_path;
    int double_slash;
  } cases[] = {
      {"stores@central", 0, "central", "stores", 0, 0},
      {"@central", 0, "central", "", 0, 0},
      {"stores@", -1, "", "stores", 0, 0},
      {"//central/usr/data/stores", 0, "central", "/usr/data/stores", 1, 1},
      {"//central", 0, "central", "", 0, 1},
      {"//central/stores", 0, "central", "/stores", 0, 1},
      {"/usr/data/stores", 0, "", "/usr/data/stores", 1, 0},
      {"stores", 0, "", "stores", 0, 0},
      {"", -1, "", "", 0, 0},
      {"averyveryverylongname@s", -1, "", "", 0, 0},
      {"abcdefghijklmnopqrst@s", -1, "", "", 0, 0},
      {"abcdefghijklmnopqrs@s", 0, "s", "abcdefghijklmnopqrs", 0, 0},
      {"d@averyveryverylongserver", -1, "", "d", 0, 0},
      {"//averyveryverylongserver/x", -1, "", "", 0, 1},
  };
  for (const auto &c : cases) {
    char server[20];
    char database[20];
    // The flags start at -1, which no case expects, so a flag left unset fails the comparison.
    int is_path = -1;
    int double_slash = -1;
    EXPECT_EQ(esql_split_dbname(c.spec, server, sizeof server, database, sizeof database, &is_path,
                                &double_slash),
              c.result)
        << c.spec;
    // After a failure only the result counts; the outputs listed for those cases are not compared.
    if (c.result != 0) continue;
    EXPECT_STREQ(server, c.server) << c.spec;
    EXPECT_STREQ(database, c.database) << c.spec;
    EXPECT_EQ(is_path, c.is_path) << c.spec;
    EXPECT_EQ(double_slash, c.double_slash) << c.spec;
  }
}

TEST(EsqlNames, SortedNamesMadeUnique) {
  const char *names[] = {"alpha", "beta", "beta", "gamma", "gamma", "gamma"};
  // esql_compare_names takes the addresses of the elements, as a qsort comparison does, hence `&a`
  // and `&b`.
  std::sort(std::begin(names), std::end(names),
            [](const char *a, const char *b) { return esql_compare_names(&a, &b) < 0; });
  // The distinct names move to the front and their count is returned: six entries become three.
  ASSERT_EQ(esql_unique_names(names, 6), 3);
  EXPECT_STREQ(names[0], "alpha");
  EXPECT_STREQ(names[1], "beta");
  EXPECT_STREQ(names[2], "gamma");
  EXPECT_EQ(esql_unique_names(names, 0), 0);
}

// Without DELIMIDENT only trailing blanks go. With it, keywords, names with capitals and names
// that are not plain identifiers get quotes, and a quote inside is doubled: my"col becomes
// "my""col".
TEST(EsqlNames, QuotingUnderDelimident) {
  char out[64];
  unsetenv("DELIMIDENT");
  esql_quote_identifier("Select  ", out);
  EXPECT_STREQ(out, "Select");
  setenv("DELIMIDENT", "y", 1);
  const struct {
    const char *name;
    const char *quoted;
  } cases[] = {
      {"orders", "orders"},     {"select", "\"select\""},
      {"Orders", "\"Orders\""}, {"my\"col", "\"my\"\"col\""},
      {"_a1", "_a1"},           {"1a", "\"1a\""},
      {"table  ", "\"table\""}, {"datetime", "\"datetime\""},
  };
  for (const auto &c : cases) {
    esql_quote_identifier(c.name, out);
    EXPECT_STREQ(out, c.quoted) << c.name;
  }
  // The environment outlives the test. The loop uses only EXPECT, so this is reached even after a
  // failed case.
  unsetenv("DELIMIDENT");
}

TEST(EsqlStringTable, AddFindRemove) {
  EXPECT_EQ(strtab_new(0), nullptr);
  StringTable *table = strtab_new(13);
  ASSERT_NE(table, nullptr);
  StringRecord first{"desc1", nullptr};
  StringRecord again{"desc1", nullptr};
  StringRecord other{"other", nullptr};
  EXPECT_EQ(strtab_add(table, &first), 1);
  EXPECT_EQ(strtab_add(table, &other), 1);
  EXPECT_EQ(strtab_add(table, &again), 1);
  EXPECT_EQ(strtab_add(nullptr, &first), 0);
  // The newest entry of a name is found first.
  EXPECT_EQ(strtab_find(table, "desc1"), &again);
  // Removal takes the newest entry too, which uncovers the older one of the same name.
  EXPECT_EQ(strtab_remove(table, "desc1"), &again);
  EXPECT_EQ(strtab_find(table, "desc1"), &first);
  EXPECT_EQ(strtab_find(table, "other"), &other);
  EXPECT_EQ(strtab_find(table, "none"), nullptr);
  EXPECT_EQ(strtab_remove(table, "none"), nullptr);
  // `first` and `other` are still in the table and are locals, so freeing the table must leave the
  // records alone.
  strtab_free(table);
}

}  // namespace

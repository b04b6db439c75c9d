/*
 * Checks three helpers on plain values, without a connection: the flags taken from a version text,
 * the kind of a server, and the path text built from a list of server and database entries.
 */
#include "sqlclient/esql/esql_server.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcns.h"

namespace {

TEST(ServerVersion, FlagsCompareTheTextByteWise) {
  struct Case {
    const char *text;
    int flags;
  };
  // "10.00" gets no flags because '1' sorts before '6'. Letters in front of the number are
  // skipped, as "AB7.23" shows.
  const Case cases[] = {
      {"5.10", 0x00},  {"6.00", 0x01},     {"7.21", 0x01}, {"7.22", 0x03},
      {"7.23", 0x43},  {"7.31.UC1", 0x43}, {"8.40", 0x01}, {"9.40", 0x43},
      {"10.00", 0x00}, {"AB7.23", 0x43},   {"", 0x00},     {"XY9.40.UC1x", 0x43},
  };
  for (const Case &c : cases) EXPECT_EQ(c.flags, esql_version_flags(c.text)) << c.text;
}

TEST(ServerVersion, KindAndDatabasePathList) {
  EXPECT_EQ('s', esql_server_kind("se"));
  EXPECT_EQ('o', esql_server_kind("on"));
  EXPECT_EQ('o', esql_server_kind(""));
  ServerEntryList list = {};
  char a[] = "a", b[] = "b", x[] = "x", empty[] = "", abs[] = "/abs";
  list.count = 3;
  list.entries[0].server = a;
  list.entries[0].database = x;
  list.entries[1].server = b;
  list.entries[1].database = empty;
  list.entries[2].server = a;
  list.entries[2].database = abs;
  // Entries are joined by ':', and "/abs" brings its own slash, so none is added. The caller frees
  // the text, even for a count of zero.
  char *text = esql_dbpath_text(&list);
  EXPECT_STREQ("//a/x://b://a/abs", text);
  mem_free_and_null(&text);
  list.count = 0;
  text = esql_dbpath_text(&list);
  EXPECT_STREQ("", text);
  mem_free_and_null(&text);
}

}  // namespace

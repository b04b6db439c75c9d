// The native back end's catalog results against the stand-in server's
// catalog views: type information per server kind, the catalog cursor's
// one direction, tables by pattern, privileges in their order, a
// synonym's columns, statistics with row counts and primary keys.
#include <string>
#include <vector>

#include "db/tests/native_standin_fixture.h"

namespace {

// The first `n` cells of each row.
std::vector<std::string> Leading(const std::vector<std::string> &rows, int n) {
  std::vector<std::string> out;
  for (const std::string &row : rows) {
    size_t at = 0;
    // Each pass moves `at` to the bar ending the next cell: for "BYTE|-4|2147483647|..." and n = 3
    // it stops at 4, 7 and 18, and the cut keeps three cells. A row with fewer bars leaves npos,
    // and substr keeps all of it. The first search starts at index 1, so the first cell must not
    // be empty.
    for (int i = 0; i < n && at != std::string::npos; ++i) at = row.find('|', at + 1);
    out.push_back(row.substr(0, at));
  }
  return out;
}

class NativeCatalogStandin : public NativeStandin {
 protected:
  // A database with tables, an index of each kind, a view and a synonym.
  void OpenStore(std::vector<std::string> switches = {}) {
    Start(std::move(switches));
    OpenNew("store", " with log");
    // Read before the statements below are put together, because the synonym's text needs the
    // owner's name.
    owner = Owner();
    // The key of orders names code before id, against the order of its columns, so the tests can
    // tell key order from column order. Parts has a unique index but no declared key, and the
    // index of loose allows duplicates.
    Run(
        {"create table orders (id integer not null, code char(4) not null, qty smallint,"
         " primary key (code, id))",
         "create index orders_qty on orders (qty desc)", "insert into orders values (1, 'a', 5)",
         "insert into orders values (2, 'b', 6)", "insert into orders values (3, 'c', 7)",
         "create table parts (code char(4) not null, name varchar(20, 2), weight decimal(8,2))",
         "create unique index parts_a on parts (code)", "create index parts_b on parts (name)",
         "create table loose (note varchar(10))", "create index loose_a on loose (note)",
         "create view big_orders as select id, qty from orders where qty > 5",
         "create synonym ord for " + owner + ".orders"});
  }
  // The first column of the first row of `sql`, as a 32-bit integer.
  int32_t FirstNumber(const std::string &sql) {
    DbCursor *cursor = connection->NewCursor();
    // Stays -1 if the fetch delivers nothing, so a failed read cannot pass for a count of 0.
    int32_t value = -1, size = 4, length = 0;
    void *buffer = &value;
    EXPECT_EQ(0, cursor->Prepare(nullptr, sql.c_str())) << Code();
    EXPECT_EQ(0, cursor->BindColumn(0, 3, &buffer, &size, &length, 0));
    EXPECT_EQ(0, cursor->Declare("c_first", 0, 0));
    EXPECT_EQ(0, cursor->Open());
    EXPECT_EQ(0, cursor->Fetch(1, 0));
    db_destroy(cursor);
    return value;
  }
  std::string owner;
};

TEST_F(NativeCatalogStandin, TypeInformationOfEachServerKind) {
  struct Case {
    std::vector<std::string> switches;
    std::vector<std::string> rows;  // TYPE_NAME, DATA_TYPE, PRECISION
    int32_t code;
  };
  const Case cases[] = {
      {{},
       {"BYTE|-4|2147483647", "TEXT|-1|2147483647", "CHAR|1|32767", "DECIMAL|3|32", "MONEY|3|32",
        "INTEGER|4|10", "SERIAL|4|10", "SMALLINT|5|5", "SMALLFLOAT|7|7", "FLOAT|8|15", "DATE|9|10",
        "DATETIME YEAR TO FRACTION(5)|11|25", "VARCHAR|12|254", "DATETIME|100|25",
        "INTERVAL|101|24", "INTERVAL|102|24"},
       0},
      // The catalog's probe describes the full server's seven columns, not
      // the basic server's five: the basic server has no catalog results.
      {{"-basic"}, {}, 10},
      // A gateway refuses the probe.
      {{"-gateway", "GWO"}, {}, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows.size());
    Start(c.switches);
    OpenNew("types");
    // Type 0 asks for the whole list. A refused call gives no cursor, and Rows turns that into the
    // empty list the last two cases expect.
    EXPECT_EQ(c.rows, Leading(Rows(connection->TypeInfo(0)), 3));
    EXPECT_EQ(c.code, Code());
    std::vector<std::string> intervals;
    // A type code keeps the rows with that DATA_TYPE, so one of the two INTERVAL rows is left.
    if (c.code == 0) intervals.push_back("INTERVAL|101|24");
    EXPECT_EQ(intervals, Leading(Rows(connection->TypeInfo(101)), 3));
    // The drop runs outside a connection, so the disconnect comes first. The client's own link to
    // this server ends last, before the next pass starts another server.
    EXPECT_EQ(0, connection->Disconnect());
    ASSERT_LE(0, session->ExecuteDirect("drop database types"));
    esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 2, 0);
  }
}

TEST_F(NativeCatalogStandin, CatalogCursorReadsForwardOnly) {
  OpenStore();
  DbCursor *cursor = connection->Tables(nullptr, owner.c_str(), "orders");
  ASSERT_NE(nullptr, cursor);
  // A fetch before Open is refused but does not spoil the cursor: the Open below still succeeds.
  EXPECT_EQ(-1, cursor->Fetch(1, 0));
  EXPECT_EQ(-400, Code(cursor));
  ASSERT_EQ(0, cursor->Open());
  struct Case {
    int16_t direction;
    int16_t result;
    int32_t code;
  };
  // The order matters. The cursor holds one row, and the three refused directions must not move
  // it, or the first fetch in direction 1 would miss that row. The second one is past the end and
  // gives 100.
  const Case cases[] = {{3, -1, -482}, {2, -1, -482}, {6, -1, -482}, {1, 0, 0}, {1, 100, 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.direction);
    EXPECT_EQ(c.result, cursor->Fetch(c.direction, 1));
    EXPECT_EQ(c.code, Code(cursor));
  }
  EXPECT_EQ(0, cursor->Close());
  // Closing is final: reading the rows again takes a new cursor.
  EXPECT_EQ(-1, cursor->Open());
  EXPECT_EQ(6, Code(cursor));
  db_destroy(cursor);
}

TEST_F(NativeCatalogStandin, TablesByPatternWithTheirTypes) {
  OpenStore();
  // As a wildcard for one character, `_` matches both a_b and axb; as a plain character it matches
  // a_b alone. The longer a_bc is found when a % follows.
  Run({"create table a_b (x integer)", "create table axb (x integer)",
       "create table a_bc (x integer)"});
  struct Case {
    const char *owner, *table;
    std::vector<std::string> names;
  };
  // Null and "" both leave the owner open, while "nobody" filters everything out. A quote in the
  // pattern must still give a cursor, with no rows.
  const Case cases[] = {
      // An escaped wildcard is the character itself.
      {"", "a\\_b", {"a_b"}},      {"", "a\\_b%", {"a_b", "a_bc"}},
      {"", "a_b", {"a_b", "axb"}}, {nullptr, "a_b", {"a_b", "axb"}},
      {"nobody", "a_b", {}},       {"", "it's", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.table);
    DbCursor *cursor = connection->Tables(nullptr, c.owner, c.table);
    ASSERT_NE(nullptr, cursor) << Code();
    std::vector<std::string> names;
    for (const std::string &row : Rows(cursor)) {
      // The name is the third cell. In "NULL|u|a_b|TABLE|NULL" the second bar is at 6, so the name
      // starts at 7 and runs for 3 characters to the bar at 10.
      size_t name = row.find('|', row.find('|') + 1) + 1;
      names.push_back(row.substr(name, row.find('|', name) - name));
    }
    EXPECT_EQ(c.names, names);
  }
  // The rows are expected by name and not by creation: orders was made first but comes last.
  const std::vector<std::string> kinds = {"NULL|" + owner + "|big_orders|VIEW|NULL",
                                          "NULL|" + owner + "|ord|SYNONYM|NULL",
                                          "NULL|" + owner + "|orders|TABLE|NULL"};
  EXPECT_EQ(kinds, Rows(connection->Tables(nullptr, owner.c_str(), "%ord%")));
  EXPECT_EQ(std::vector<std::string>{"NULL|talmoran|systables|SYSTEM TABLE|NULL"},
            Rows(connection->Tables(nullptr, nullptr, "systables")));
}

TEST_F(NativeCatalogStandin, PrivilegeLettersInTheirOrder) {
  OpenStore();
  // After the table come grantor and grantee, both the owner here. OpenStore grants nothing, so
  // these rights come from owning the table.
  const std::string head = "NULL|" + owner + "|parts|" + owner + "|" + owner + "|";
  std::vector<std::string> expected;
  for (const char *privilege :
       {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"})
    expected.push_back(head + privilege + "|YES");
  EXPECT_EQ(expected, Rows(connection->TablePrivileges(nullptr, owner.c_str(), "parts")));
  // Three columns by three privileges give nine rows, the column changing slowest. The other four
  // privileges apply to a whole table and have no rows here.
  std::vector<std::string> columns;
  for (const char *column : {"code", "name", "weight"})
    for (const char *privilege : {"REFERENCES", "SELECT", "UPDATE"})
      columns.push_back("NULL|" + owner + "|parts|" + column + "|" + owner + "|" + owner + "|" +
                        privilege + "|YES");
  EXPECT_EQ(columns, Rows(connection->ColumnPrivileges(nullptr, owner.c_str(), "parts")));
}

TEST_F(NativeCatalogStandin, ColumnsOfATableAndOfASynonymByDescribe) {
  OpenStore();
  struct Case {
    const char *table;
    // The cells after the name are type code, type name, precision, length, scale, radix and
    // nullability. For decimal(8,2) they are 3, DECIMAL, 8, 10 (two more than the precision), 2,
    // 10 and 1.
    std::vector<std::string> columns;  // after TABLE_NAME
  };
  // The synonym's columns come from describing it: their names and types
  // are those of the table it stands for.
  const Case cases[] = {
      {"parts",
       {"code|1|CHAR|4|4|NULL|NULL|0|NULL|NULL|NULL", "name|12|VARCHAR|20|20|NULL|NULL|1|NULL|20|2",
        "weight|3|DECIMAL|8|10|2|10|1|NULL|NULL|NULL"}},
      {"ord",
       {"id|4|INTEGER|10|4|0|10|0|NULL|NULL|NULL", "code|1|CHAR|4|4|NULL|NULL|0|NULL|NULL|NULL",
        "qty|5|SMALLINT|5|2|0|10|1|NULL|NULL|NULL"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<std::string> expected;
    // The rows carry the name that was asked for, so the synonym's say ord and not orders.
    for (const std::string &column : c.columns)
      expected.push_back("NULL|" + owner + "|" + c.table + "|" + column);
    EXPECT_EQ(expected, Rows(connection->Columns(nullptr, owner.c_str(), c.table)));
  }
}

TEST_F(NativeCatalogStandin, StatisticsWithRowCountsAndKeyColumns) {
  OpenStore();
  const std::string head = "NULL|" + owner + "|";
  std::vector<std::string> rows = Rows(connection->Statistics(nullptr, owner.c_str(), "%"));
  // Each table opens with a row of type 0 for the table itself, followed by a row of type 3 for
  // each column of each index. The cell after the table name is 0 for a unique index and 1 for one
  // that allows duplicates. The key of orders takes two rows, numbered 1 for code and 2 for id.
  std::vector<std::string> expected = {
      head + "orders|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL",
      head + "orders|1|" + owner + "|orders_qty|3|1|qty|D|NULL|NULL",
      head + "orders|0|" + owner + "|sqlite_autoindex_orders_1|3|1|code|A|NULL|NULL",
      head + "orders|0|" + owner + "|sqlite_autoindex_orders_1|3|2|id|A|NULL|NULL",
      head + "parts|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL",
      head + "parts|0|" + owner + "|parts_a|3|1|code|A|NULL|NULL",
      head + "parts|1|" + owner + "|parts_b|3|1|name|A|NULL|NULL",
      head + "loose|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL",
      head + "loose|1|" + owner + "|loose_a|3|1|note|A|NULL|NULL",
  };
  // Views and synonyms have no statistics; CARDINALITY is one of the
  // columns the layout keeps NULL.
  EXPECT_EQ(expected, rows);
  // The catalog counts each table's rows.
  struct Count {
    const char *table;
    int32_t rows;
  };
  // The view selects two of the orders, those with qty 6 and 7, yet its count is 0 because it
  // stores no rows.
  for (const Count &c : {Count{"orders", 3}, Count{"parts", 0}, Count{"big_orders", 0}}) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.rows, FirstNumber(std::string("select nrows from systables where tabname = '") +
                                  c.table + "'"));
  }
}

TEST_F(NativeCatalogStandin, PrimaryKeysOfAConstraintOrOfAUniqueFirstIndex) {
  OpenStore();
  const std::string head = "NULL|" + owner + "|";
  struct Case {
    const char *table;
    std::vector<std::string> keys;
  };
  // The numbers follow the declared key, so code is 1 although id is the first column. Parts gets
  // its key from its unique index. Loose has neither, which is an empty result with code 0 and not
  // an error.
  const Case cases[] = {
      {"orders", {head + "orders|code|1", head + "orders|id|2"}},
      {"parts", {head + "parts|code|1"}},
      {"loose", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.keys, Rows(connection->PrimaryKeys(nullptr, owner.c_str(), c.table)));
    EXPECT_EQ(0, Code());
  }
}

}  // namespace

/*
 * Checks the catalog result builders, their cursor and its table, and the functions that describe
 * a column type, all on a fake session and connection. A builder makes a cursor over a finished
 * table of rows, and the tests read it through bound columns or straight from that table. Refusals
 * show in two places: fetch errors in sqlca.sqlcode, the others in the connection's status, read
 * by Code(). The availability test sets the fake server's answers and then reads the statements it
 * logged.
 */
#include "db/native_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/native_catalog_cursor.h"
#include "db/native_type_attributes.h"
#include "db/tests/native_fake_server.h"
#include "foundation/pstring.h"

namespace {

// Keeps the bare code with an empty text, so Code() can be compared with plain numbers. The status
// is static because its address is returned, and the next call overwrites it.
DbStatus *record_code(int16_t code) {
  static DbStatus status;
  status.Set("HY000", code, "");
  return &status;
}

class NativeCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    session = db_new<FakeSession>();
    session->SetErrorTextCallback(record_code);
    connection = db_new<FakeConnection>(session);
    // From here the session holds the connection, and TearDown destroys the session alone.
    session->AddConnection(connection);
  }
  void TearDown() override { db_destroy(session); }
  int32_t Code() const {
    DbStatus status;
    connection->CopyStatus(&status);
    return status.NativeCode();
  }
  // TYPE_NAME and PRECISION of every row of the cursor.
  static std::vector<std::string> Rows(DbCursor *cursor) {
    std::vector<std::string> rows;
    // Room for 128 characters and the closing NUL.
    char name[129] = {};
    int32_t precision = 0;
    void *name_buffer = name;
    void *precision_buffer = &precision;
    int32_t name_size = sizeof name, precision_size = 4, name_length = 0, precision_length = 0;
    // Column 0 is bound as text and column 2 as a 32-bit integer. Both are bound before Open, and
    // each fetch then overwrites the same two buffers, so the loop copies a row out before it
    // fetches the next.
    EXPECT_EQ(cursor->BindColumn(0, 1, &name_buffer, &name_size, &name_length, 0), 0);
    EXPECT_EQ(cursor->BindColumn(2, 3, &precision_buffer, &precision_size, &precision_length, 0),
              0);
    EXPECT_EQ(cursor->Open(), 0);
    // Any result but 0 ends the loop, so a failed fetch shows up as missing rows.
    while (cursor->Fetch(1, 0) == 0)
      rows.push_back(std::string(name) + " " + std::to_string(precision));
    return rows;
  }
  template <typename Builder>
  std::vector<std::string> TypeRows(int16_t sql_type) {
    Builder builder(connection, fake_server_ops());
    DbCursor *cursor = builder.TypeInfo(connection, nullptr, sql_type);
    EXPECT_NE(cursor, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so the null case is left by
    // hand after the EXPECT.
    if (cursor == nullptr) return {};
    std::vector<std::string> rows = Rows(cursor);
    db_destroy(cursor);
    return rows;
  }

  FakeSession *session = nullptr;
  FakeConnection *connection = nullptr;
};

TEST_F(NativeCatalog, TypeInformationPerServerKind) {
  using Rows = std::vector<std::string>;
  // The full server adds BYTE, TEXT and VARCHAR to this list and allows a longer CHAR. The
  // gateways have TIME and TIMESTAMP in place of the DATETIME and INTERVAL rows. The two INTERVAL
  // rows look alike here because their differing DATA_TYPE is not read.
  EXPECT_EQ(TypeRows<DbCatalogResult>(0),
            (Rows{"CHAR 32511", "DECIMAL 32", "MONEY 32", "INTEGER 10", "SERIAL 10", "SMALLINT 5",
                  "SMALLFLOAT 7", "FLOAT 15", "DATE 10", "DATETIME YEAR TO FRACTION(5) 25",
                  "DATETIME 25", "INTERVAL 24", "INTERVAL 24"}));
  EXPECT_EQ(TypeRows<FullCatalogResult>(0),
            (Rows{"BYTE 2147483647", "TEXT 2147483647", "CHAR 32767", "DECIMAL 32", "MONEY 32",
                  "INTEGER 10", "SERIAL 10", "SMALLINT 5", "SMALLFLOAT 7", "FLOAT 15", "DATE 10",
                  "DATETIME YEAR TO FRACTION(5) 25", "VARCHAR 254", "DATETIME 25", "INTERVAL 24",
                  "INTERVAL 24"}));
  const Rows gateway{"CHAR 32767", "DECIMAL 32", "MONEY 32",     "INTEGER 10",
                     "SERIAL 10",  "SMALLINT 5", "SMALLFLOAT 7", "FLOAT 15",
                     "DATE 10",    "TIME 8",     "TIMESTAMP 25", "VARCHAR 254"};
  EXPECT_EQ(TypeRows<GatewayCatalogResult>(0), gateway);
  EXPECT_EQ(TypeRows<ShortNameGatewayCatalogResult>(0), gateway);
  EXPECT_EQ(TypeRows<GatewayCatalogResult>(11), Rows{"TIMESTAMP 25"});
}

TEST_F(NativeCatalog, TypeInformationCellsAndNulls) {
  DbCatalogResult builder(connection, fake_server_ops());
  // The cast gives access to the table behind the cursor, so cells can be checked without opening
  // or fetching.
  auto *cursor = static_cast<CatalogCursor *>(builder.TypeInfo(connection, nullptr, 4));
  ASSERT_NE(cursor, nullptr);
  const CatalogTable *table = cursor->Table();
  ASSERT_EQ(table->rows, 2);  // INTEGER, SERIAL
  ASSERT_EQ(table->columns, 13);
  ColumnTemplate cell;
  ASSERT_TRUE(catalog_table_get(table, 1, 0, &cell));
  EXPECT_STREQ(static_cast<const char *>(cell.data), "SERIAL");
  ASSERT_TRUE(catalog_table_get(table, 1, 6, &cell));
  EXPECT_EQ(*static_cast<int16_t *>(cell.data), 0);  // SERIAL is not nullable
  ASSERT_TRUE(catalog_table_get(table, 0, 3, &cell));
  EXPECT_EQ(cell.indicator, -1);  // no literal prefix
  // Rows count from 0, so with two rows index 2 is the first one past the end.
  EXPECT_FALSE(catalog_table_get(table, 2, 0, &cell));
  EXPECT_EQ(cursor->ColumnNativeLength(2), 4);
  // Column 1, DATA_TYPE, is itself a SMALLINT, whose type code is 5.
  int16_t type = 0;
  cursor->ColumnType(1, &type);
  EXPECT_EQ(type, 5);
  char name[32];
  cursor->ColumnName(12, name, sizeof name);
  EXPECT_STREQ(name, "LOCAL_TYPE_NAME");
  db_destroy(cursor);
}

TEST_F(NativeCatalog, CursorIsForwardOnlyAndOpensOnce) {
  DbCatalogResult builder(connection, fake_server_ops());
  DbCursor *cursor = builder.TypeInfo(connection, nullptr, 0);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Fetch(1, 0), -1);
  EXPECT_EQ(sqlca.sqlcode, -400);
  // The rows come from a table and not from a statement, so there is nothing to prepare. The
  // refusal leaves the cursor fit to open.
  EXPECT_EQ(cursor->Prepare("s", "select 1"), -1);
  EXPECT_EQ(Code(), 6);
  ASSERT_EQ(cursor->Open(), 0);
  // The refused direction must not use up a row or end the reading: the next forward fetch
  // succeeds.
  EXPECT_EQ(cursor->Fetch(3, 0), -1);
  EXPECT_EQ(sqlca.sqlcode, -482);
  EXPECT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_EQ(cursor->Close(), 0);
  EXPECT_EQ(cursor->Open(), -1);
  EXPECT_EQ(Code(), 6);
  EXPECT_EQ(cursor->SetLimits(0, 5), -3);
  db_destroy(cursor);
}

TEST_F(NativeCatalog, EndOfRowsIsNoData) {
  GatewayCatalogResult builder(connection, fake_server_ops());
  // Type 11 leaves the gateway's list with TIMESTAMP alone, so the second fetch is already past
  // the end.
  DbCursor *cursor = builder.TypeInfo(connection, nullptr, 11);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->Open(), 0);
  EXPECT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_EQ(cursor->Fetch(1, 0), 100);
  EXPECT_EQ(sqlca.sqlcode, 100);
  db_destroy(cursor);
}

TEST_F(NativeCatalog, NoCatalogRefusesEverything) {
  NoCatalogResult builder(connection, fake_server_ops());
  EXPECT_EQ(builder.IsAvailable(), 0);
  EXPECT_EQ(builder.TypeInfo(connection, nullptr, 0), nullptr);
  EXPECT_EQ(Code(), 10);
  // Cleared between the calls, so that each 10 is shown to come from the call just made.
  connection->SetStatusCode(0);
  EXPECT_EQ(builder.Columns(connection, nullptr, "", "o", "t"), nullptr);
  EXPECT_EQ(Code(), 10);
  connection->SetStatusCode(0);
  EXPECT_EQ(builder.SpecialColumns(connection, nullptr, 1, "", "o", "t", 1, 1), nullptr);
  EXPECT_EQ(Code(), 10);
}

TEST_F(NativeCatalog, AvailabilityProbeNamesAndColumns) {
  // The probe's text is message 4777, so the messages must be loaded before a builder asks for it.
  ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
  session->SetMessageHook([](uint16_t n) -> const char * { return msg_cstr(n); });
  auto *c = db_new<FakeConnection>(session);
  session->AddConnection(c);
  DbCatalogResult basic(c, fake_server_ops());
  FullCatalogResult full(c, fake_server_ops());
  // The basic builder accepts a probe described with five columns and the full one needs seven, so
  // the same answer makes one available and the other not.
  c->server.describe_columns = 5;
  EXPECT_EQ(basic.IsAvailable(), 1);
  EXPECT_EQ(full.IsAvailable(), 0);
  const std::string probe = msg_cstr(4777);
  EXPECT_EQ(c->server.log[1], "prepare vp_query_" + std::to_string(basic.Id()) + " " + probe);
  // This entry is from the full builder's probe, the later of the two: the catalog work is ended
  // even when the answer is refused.
  EXPECT_EQ(c->server.log.back(), "end catalog");
  // Emptied so that index 1 is again the prepare of the next probe.
  c->server.log.clear();
  c->server.describe_columns = 7;
  EXPECT_EQ(full.IsAvailable(), 1);
  // The client prepares under identifiers only: the text is formatted.
  EXPECT_EQ(c->server.log[1], "prepare vp_query_" + std::to_string(full.Id()) + " " + probe);
  // The column count is still the right one, so the failed end alone makes the builder
  // unavailable.
  c->server.catalog_end = -1;  // the isolation did not come back
  EXPECT_EQ(full.IsAvailable(), 0);
}

TEST_F(NativeCatalog, TableGrowsAndAppends) {
  CatalogTable *table = catalog_table_new(2);
  ASSERT_NE(table, nullptr);
  int32_t value = 42;
  ColumnTemplate cell = {2, 4, &value, 0, "N", {}};
  // Writing to row 999 of an empty table makes 1000 rows. The capacity has to cover them but stay
  // below 2048.
  ASSERT_TRUE(catalog_table_put(table, 999, 1, &cell, 4));
  EXPECT_EQ(table->rows, 1000);
  EXPECT_GE(table->capacity, 1000);
  EXPECT_LT(table->capacity, 2048);
  EXPECT_FALSE(catalog_table_put(table, 0, 2, &cell, 4));
  // The number of columns is fixed once the table has rows; the empty table further down may still
  // change it.
  EXPECT_FALSE(catalog_table_set_columns(table, 3));
  ColumnTemplate got;
  ASSERT_TRUE(catalog_table_get(table, 999, 1, &got));
  EXPECT_EQ(*static_cast<int32_t *>(got.data), 42);
  // The table keeps its own copy of the value, so the caller's variable need not outlive the call.
  EXPECT_NE(got.data, &value);
  // Rows skipped on the way to 999 exist but hold no data: the read succeeds with a null pointer.
  ASSERT_TRUE(catalog_table_get(table, 0, 0, &got));
  EXPECT_EQ(got.data, nullptr);

  CatalogTable *other = catalog_table_new(2);
  char text[] = "abc";
  ColumnTemplate text_cell = {13, 128, text, 0, "T", {}};
  // The size 4 is the three letters and the closing NUL.
  ASSERT_TRUE(catalog_table_put(other, 0, 0, &text_cell, 4));
  // Row 0 of `other` becomes row 1000, after the existing rows 0 to 999. The source stays the
  // caller's and is freed separately below.
  ASSERT_TRUE(catalog_table_append(table, other));
  EXPECT_EQ(table->rows, 1001);
  ASSERT_TRUE(catalog_table_get(table, 1000, 0, &got));
  EXPECT_STREQ(static_cast<char *>(got.data), "abc");
  CatalogTable *three = catalog_table_new(3);
  EXPECT_FALSE(catalog_table_append(table, three));
  EXPECT_TRUE(catalog_table_set_columns(three, 4));
  EXPECT_FALSE(catalog_table_set_columns(three, 0));
  catalog_table_free(three);
  catalog_table_free(other);
  catalog_table_free(table);
}

TEST(NativeTypeAttributes, OfEachKindOfColumn) {
  // A length packs the digit count, the first field and the last field. Year to fraction(3) has 4
  // + 5 * 2 + 3 = 17 digits, from field 0 to field 13. Written out with its separators it takes 23
  // characters, the precision expected below.
  const int year_to_fraction3 = (17 << 8) | (0 << 4) | 13;
  const int hour_to_second = (6 << 8) | (6 << 4) | 10;
  const int day3_to_second = (11 << 8) | (4 << 4) | 10;
  const struct {
    int type, length;
    // Here -1 means that the type has no such value. A decimal's length holds the digits in the
    // high byte and the scale in the low one: (16 << 8) | 2 gives precision 16, scale 2 and size
    // 18, while a low byte of 255 gives scale 0. For type 13 the low byte, 40, is the size. Type
    // 0x102 gets its answers from its low byte, 2, with the higher bit ignored.
    int32_t odbc, precision, size, scale, radix;
  } cases[] = {
      {0, 10, 1, 10, 10, -1, -1},
      {1, 2, 5, 5, 2, 0, 10},
      {0x102, 4, 4, 10, 4, 0, 10},
      {3, 8, 8, 15, 8, -1, 10},
      {5, (16 << 8) | 2, 3, 16, 18, 2, 10},
      {5, (16 << 8) | 255, 3, 16, 18, 0, 10},
      {8, (8 << 8) | 0, 3, 8, 9, 0, 10},
      {7, 4, 9, 10, 4, -1, -1},
      {10, year_to_fraction3, 11, 23, 24, 3, -1},
      {10, hour_to_second, 10, 8, 24, -1, -1},
      {11, 56, -4, 2147483647, 2147483647, -1, -1},
      {13, (10 << 8) | 40, 12, 40, 40, -1, -1},
      {14, day3_to_second, 101, 5, 24, -1, -1},
      {9, 0, -1, -1, 0, -1, -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(native_odbc_type(c.type, c.length), c.odbc) << c.type;
    EXPECT_EQ(native_type_precision(c.type, c.length), c.precision) << c.type;
    EXPECT_EQ(native_type_length(c.type, c.length), c.size) << c.type;
    EXPECT_EQ(native_type_scale(c.type, c.length), c.scale) << c.type;
    EXPECT_EQ(native_type_radix(c.type, c.length), c.radix) << c.type;
  }
}

}  // namespace

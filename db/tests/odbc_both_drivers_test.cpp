// The ODBC connection, statement and result-set rules that depend on what
// the driver answers, checked on SQLite's driver and on psqlODBC alike.
#include <string>

#include "db/odbc_connection.h"
#include "db/tests/pg_odbc_config.h"

namespace {

// A data source and what only that driver answers.
struct Driver {
  const char *source;
  int16_t can_cancel;  // the async probe's answer once connected
};

const Driver kSqlite = {"Lite", 0};
const Driver kPostgres = {"Pg", 1};

class OdbcBothDriversTest : public OdbcFixture, public ::testing::WithParamInterface<Driver> {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    if (HasFatalFailure()) return;
    if (IsPostgres()) {
      const PgCluster *cluster = nullptr;
      pg_test_cluster(&cluster);
      if (cluster == nullptr) return;
      odbc_test_configure_postgres(dir, *cluster);
    } else {
      odbc_test_configure(dir, {"Lite"});
    }
    MakeSession();
    connection = session->NewConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Monitor()->CanCancel(), 0) << "nothing is known before connecting";
    ASSERT_EQ(connection->Connect(GetParam().source, "", "", 0), 0) << Message();
    Run("DROP TABLE IF EXISTS b");
    Run("CREATE TABLE b (name CHAR(10), n INTEGER)");
    Run("INSERT INTO b VALUES ('ab', 1)");
    Run("INSERT INTO b VALUES ('cd', 2)");
    cursor = connection->NewCursor();
    ASSERT_NE(cursor, nullptr);
  }
  void TearDown() override {
    if (connection != nullptr) db_destroy(connection);  // its cursors with it
    OdbcFixture::TearDown();
  }

  bool IsPostgres() const { return std::string(GetParam().source) == "Pg"; }

  void Run(const char *sql) {
    DbCursor *c = connection->NewCursor();
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->Prepare("", sql), 0) << sql << ": " << Message();
    EXPECT_GE(c->Execute(), 0) << sql << ": " << Message();
    db_destroy(c);
  }

  // Binds the two columns of b and opens the cursor on `sql`.
  void OpenNames(const char *sql) {
    ASSERT_EQ(cursor->Prepare("", sql), 0) << Message();
    ASSERT_EQ(cursor->BindColumn(0, 1, &name_target, &name_size, &name_length, 0), 0);
    ASSERT_EQ(cursor->BindColumn(1, 3, &n_target, &n_size, &n_length, 0), 0);
    ASSERT_EQ(cursor->Open(), 0) << Message();
  }

  DbConnection *connection = nullptr;
  DbCursor *cursor = nullptr;
  char name[32] = "";
  int32_t n = 0;
  void *name_target = name, *n_target = &n;
  int32_t name_size = sizeof name, name_length = 0, n_size = 4, n_length = 0;
};

TEST_P(OdbcBothDriversTest, ConnectingByNameKeepsNoEmptyParts) {
  char *kept = connection->ConnectionString();
  EXPECT_EQ(std::string(kept), std::string("DSN=") + GetParam().source);
  mem_free_and_null(&kept);
  EXPECT_EQ(connection->Monitor()->CanCancel(), GetParam().can_cancel);
}

TEST_P(OdbcBothDriversTest, TransactionsAreCheckedBeforeTheDriver) {
  EXPECT_EQ(connection->Transaction(1), -1);  // commit outside a transaction
  EXPECT_EQ(State(), "25000");
  ASSERT_EQ(connection->Transaction(0), 0) << Message();
  EXPECT_EQ(connection->Transaction(0), -1);  // a second begin
  Run("DELETE FROM b");
  ASSERT_EQ(connection->Transaction(2), 0) << Message();
  OpenNames("SELECT name, n FROM b ORDER BY n");
  EXPECT_EQ(cursor->Fetch(1, 0), 0) << "the rollback kept the rows";
}

// CHAR(10) comes back without its padding; a forward-only cursor refuses
// prior; past the last row answers 100 with native code 100.
TEST_P(OdbcBothDriversTest, FetchingTrimsRefusesPriorAndEnds) {
  OpenNames("SELECT name, n FROM b ORDER BY n");
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_STREQ(name, "ab");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(cursor->Fetch(2, 0), -1);
  EXPECT_EQ(State(), "S1106");
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_STREQ(name, "cd");
  EXPECT_EQ(cursor->Fetch(1, 0), 100);
  DbStatus status;
  session->CopyStatus(&status);
  EXPECT_EQ(status.NativeCode(), 100);
}

// A column bound anew between fetches: the same type takes the next row
// in its new target; another type, while rows already fetched for the
// old one wait, is refused and the old binding goes on.
TEST_P(OdbcBothDriversTest, AColumnBoundAnewBetweenFetches) {
  Run("INSERT INTO b VALUES ('ef', 3)");
  OpenNames("SELECT name, n FROM b ORDER BY n");
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  int32_t other = 0;
  void *other_target = &other;
  ASSERT_EQ(cursor->BindColumn(1, 3, &other_target, &n_size, &n_length, 0), 0) << Message();
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_EQ(other, 2);
  EXPECT_EQ(n, 1);
  double real = 0;
  void *real_target = &real;
  int32_t real_size = 8;
  EXPECT_EQ(cursor->BindColumn(1, 5, &real_target, &real_size, &n_length, 0), -1);
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_STREQ(name, "ef");
  EXPECT_EQ(other, 3);
  EXPECT_EQ(cursor->Fetch(1, 0), 100);
}

TEST_P(OdbcBothDriversTest, StatementsWithoutResultsAndExtraParameters) {
  ASSERT_EQ(cursor->Prepare("", "UPDATE b SET n = ? WHERE name = ?"), 0) << Message();
  int32_t value = 5;
  char text[] = "ab";
  EXPECT_EQ(cursor->BindParameter(2, 3, &value, 4, 4, 0, 0, 0), -1);  // a third of two
  EXPECT_EQ(State(), "S1093");
  EXPECT_EQ(cursor->Open(), -1);  // an UPDATE has no result columns
  EXPECT_EQ(State(), "S1000");
  ASSERT_EQ(cursor->BindParameter(0, 3, &value, 4, 4, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->BindParameter(1, 1, text, 3, 2, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->Execute(), 0) << Message();
  int32_t rows = 0;
  ASSERT_EQ(cursor->RowCount(&rows), 0);
  EXPECT_EQ(rows, 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcBothDriversTest, ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<Driver> &info) {
                           return std::string(info.param.source);
                         });

}  // namespace

// The database functions, run from formulas.
#include "db/db_functions.h"

#include <string>

#include "db/db_backend.h"
#include "db/tests/odbc_fixture.h"
#include "formula/tests/fn_fixture.h"

namespace {

class DbFunctionsTest : public FnCallTest {
 protected:
  void SetUp() override {
    FnCallTest::SetUp();
    ASSERT_TRUE(odbc_test_keep_driver());
    dir = odbc_test_directory();
    odbc_test_configure(dir, {"Lite"});
  }
  void TearDown() override {
    db_close_session();
    odbc_test_clean(dir);
    FnCallTest::TearDown();
  }
  void Connect(const char *user = "", const char *password = "") {
    char error[256] = {};
    ASSERT_EQ(db_select_backend(DB_BACKEND_ODBC, error, sizeof error), 0) << error;
    ASSERT_EQ(db_connect("Lite", user, password, 0), 0);
  }
  std::string dir;
};

TEST_F(DbFunctionsTest, NullWorksWithoutABackEnd) {
  EXPECT_EQ(eval("dbisnull(dbnull())"), "1");
  EXPECT_EQ(eval("dbisnull(0)"), "0");
  EXPECT_EQ(eval("dbisnull(\"\")"), "0");
  EXPECT_EQ(eval("dbisnull(1/0)"), "0");
  EXPECT_EQ(eval("dbstatus()"), "error 1870");
  EXPECT_EQ(eval("dbinfo(17)"), "error 1870");
}

TEST_F(DbFunctionsTest, TypeTexts) {
  Connect();
  EXPECT_EQ(eval("dbtypetext(\"PRICE\", 3, 0, 8, 2)"), "text PRICE(8,2)");
  EXPECT_EQ(eval("dbtypetext(\"NAME\", 1, 20, 0, 0)"), "text NAME(20)");
  EXPECT_EQ(eval("dbtypetext(\"N\", 4, 4, 10, 0)"), "text N");
  EXPECT_EQ(eval("dbtypetext(\"T\", 100, 0, 0, 3, 0, 12)"), "text T YEAR TO FRACTION(3)");
  EXPECT_EQ(eval("dbtypetext(\"N\", \"x\", 4, 10, 0)"), "error 4");
}

TEST_F(DbFunctionsTest, FailuresKeepTheirStatus) {
  Connect();
  EXPECT_EQ(eval("dbcolumns(12)"), "error 44");  // the cursor named "12"
  EXPECT_EQ(eval("dbsqlstate()"), "text 34000");
  EXPECT_EQ(eval("dbstatus()"), "-2");
  EXPECT_EQ(eval("dbnativecode()"), "0");
  EXPECT_EQ(eval("dbsqlca()"), "error 44");  // the native back end's own
  EXPECT_EQ(eval("dbstatus()"), "-3");
  EXPECT_EQ(eval("dbitem(3)"), "2");
  EXPECT_EQ(eval("dbitem(9)"), "error 12");
  EXPECT_EQ(eval("dbstatus()"), "0");
  EXPECT_EQ(eval("dbitem(\"a\")"), "error 4");
  EXPECT_EQ(eval("dbsourceinfo(1)"), "2");
}

TEST_F(DbFunctionsTest, InformationByKind) {
  Connect();
  EXPECT_EQ(eval("dbinfo(17)"), "text SQLite");
  EXPECT_EQ(eval("dbrowcount()"), "-1");
}

}  // namespace

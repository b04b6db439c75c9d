// The database functions, run from formulas.
#include "db/db_functions.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/db_backend.h"
#include "db/tests/odbc_fixture.h"
#include "formula/tests/fn_fixture.h"

namespace {

// Formulas that call the database functions are compiled and run here, and their results compared
// as text. A test that calls Connect first gets a session on the temporary Lite source, and
// without it the functions run with no back end chosen. Session and status outlive a single
// formula, so the order of the cases in a list matters. Single results go through Expect, arrays
// through Texts, which runs the bytecode itself and puts the machine's state back.
class DbFunctionsTest : public FnCallTest {
 protected:
  void SetUp() override {
    FnCallTest::SetUp();
    ASSERT_TRUE(odbc_test_keep_driver());
    dir = odbc_test_directory();
    odbc_test_configure(dir, {"Lite"});
  }
  // The session closes before the directory holding its source is cleaned up.
  void TearDown() override {
    db_close_session();
    odbc_test_clean(dir);
    FnCallTest::TearDown();
  }
  void Connect(const char *user = "", const char *password = "") {
    char error[256] = {};
    // A failed ASSERT leaves only this helper, so the calling test still goes on.
    ASSERT_EQ(db_select_backend(DB_BACKEND_ODBC, error, sizeof error), 0) << error;
    ASSERT_EQ(db_connect("Lite", user, password, 0), 0);
  }
  // The texts of the one-dimensional array a formula gives.
  std::vector<std::string> Texts(const char *formula) {
    int length = compile_formula_text(formula);
    EXPECT_GT(length, 0) << formula;
    std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    // Stack, program counter and string heap are noted before the run and restored after it, so
    // that repeated calls in one test start from the same state.
    uint32_t heap_before = vm_string_heap.used;
    uint32_t saved_sp = vstack_index(vm_sp);
    const uint8_t *saved_pc = vm_pc;
    vm_pc = code.data();
    run_bytecode();
    // The formula's result lands one slot above the old stack top.
    ValueRecord *result = vstack_at(saved_sp + 1);
    std::vector<std::string> texts;
    // A result that is no array, such as an error, gives an empty vector, which the callers' size
    // checks catch.
    for (uint16_t i = 0; result->tag == VAL_ARRAY && i < result->array.extent[0]; i++) {
      ValueRecord element{};
      uint16_t subs[1] = {i};
      val_array_get(result, subs, &element);
      const LenString *text = val_text(&element);
      // The first byte is the length and the characters follow it; they are copied out before the
      // heap is rewound.
      texts.emplace_back(reinterpret_cast<const char *>(text + 1), text[0]);
    }
    vm_release_value(result);
    *result = ValueRecord{};
    vm_sp = vstack_at(saved_sp);
    vm_pc = saved_pc;
    vm_string_heap.used = heap_before;
    return texts;
  }

  // Each formula's result as it reads, in order.
  void Expect(std::initializer_list<std::pair<const char *, const char *>> cases) {
    for (const auto &[formula, result] : cases) EXPECT_EQ(eval(formula), result) << formula;
  }

  std::string dir;
};

TEST_F(DbFunctionsTest, NullWorksWithoutABackEnd) {
  Expect({
      {"dbisnull(dbnull())", "1"},
      {"dbisnull(0)", "0"},
      {"dbisnull(\"\")", "0"},
      {"dbisnull(1/0)", "0"},
      {"dbstatus()", "error 1870"},
      {"dbinfo(17)", "error 1870"},
  });
}

TEST_F(DbFunctionsTest, TypeTexts) {
  Connect();
  Expect({
      {"dbtypetext(\"PRICE\", 3, 0, 8, 2)", "text PRICE(8,2)"},
      {"dbtypetext(\"NAME\", 1, 20, 0, 0)", "text NAME(20)"},
      {"dbtypetext(\"N\", 4, 4, 10, 0)", "text N"},
      {"dbtypetext(\"T\", 100, 0, 0, 3, 0, 12)", "text T YEAR TO FRACTION(3)"},
      {"dbtypetext(\"N\", \"x\", 4, 10, 0)", "error 4"},
      {"dbtypetext(5, 3, 0, 8, 2)", "text 5(8,2)"},
      {"dbtypetext(1.5, 4, 0, 0, 0)", "text 1.5"},
  });
}

// A field number names a message: one outside year to fraction is refused
// before any text is looked up.
TEST_F(DbFunctionsTest, TypeTextFieldsOutsideTheirRange) {
  Connect();
  // Fields run from 0 to 12, both included. 65536 must be refused too, although it would become 0
  // if cut to 16 bits. The type 1 case ignores its fields, so bad ones do no harm there.
  Expect({
      {"dbtypetext(\"X\", 100, 0, 0, 0, -2737, -2737)", "error 12"},
      {"dbtypetext(\"X\", 101, 0, 2, 0, 0, 13)", "error 12"},
      {"dbtypetext(\"X\", 102, 0, 2, 0, 65536, 1)", "error 12"},
      {"dbtypetext(\"X\", 100, 0, 0, 0, 12, 12)", "text X FRACTION TO FRACTION(0)"},
      {"dbtypetext(\"X\", 1, 20, 0, 0, -2737, -2737)", "text X(20)"},
  });
  char text[64];
  EXPECT_EQ(db_type_text("X", 100, 0, 0, 0, 0, -2737, 0, text, sizeof text), -1);
  EXPECT_EQ(db_type_text("X", 101, 0, 0, 0, 0, 0, 13, text, sizeof text), -1);
}

TEST_F(DbFunctionsTest, FailuresKeepTheirStatus) {
  Connect();
  // Reading the SQL state leaves the status alone, so -2 is still there afterwards. A refused
  // argument, as in dbitem(9), leaves status 0.
  Expect({
      {"dbcolumns(12)", "error 44"},  // the cursor named "12"
      {"dbsqlstate()", "text 34000"},
      {"dbstatus()", "-2"},
      {"dbnativecode()", "0"},
      {"dbsqlca()", "error 44"},  // the native back end's own
      {"dbstatus()", "-3"},
      {"dbitem(3)", "2"},
      {"dbitem(9)", "error 12"},
      {"dbstatus()", "0"},
      {"dbitem(\"a\")", "error 4"},
      {"dbsourceinfo(1)", "2"},
  });
}

TEST_F(DbFunctionsTest, ConnectionStringInPieces) {
  // The fixed parts take 21 characters, so the user has 579 and the whole 600: pieces of 255, 255
  // and 90.
  std::string user(600 - std::strlen("DSN=Lite;UID=;PWD=***"), 'u');
  Connect(user.c_str(), "secret");
  std::vector<std::string> pieces = Texts("dbconnection()");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 255u);
  EXPECT_EQ(pieces[1].size(), 255u);
  EXPECT_EQ(pieces[2].size(), 90u);
  EXPECT_EQ(pieces[2].substr(pieces[2].size() - 8), ";PWD=***");
  db_disconnect();
  // 13 fixed characters and 242 of user make exactly 255: one piece, with no empty one after it
  // and no PWD part for an empty password.
  std::string exact(255 - std::strlen("DSN=Lite;UID="), 'v');
  ASSERT_EQ(db_connect("Lite", exact.c_str(), "", 0), 0);
  EXPECT_EQ(Texts("dbconnection()").size(), 1u);
  EXPECT_EQ(Texts("dbnames()"), std::vector<std::string>{"Lite"});
}

// Values holding ";" or braces are braced as connection strings need, and
// the whole of a password is masked.
TEST_F(DbFunctionsTest, ConnectionStringMasksTheWholePassword) {
  // The password holds both ";" and "}", so masking that stopped at either would let its tail
  // show.
  Connect("a;b", "se;cr}e{t");
  std::string joined;
  for (const std::string &piece : Texts("dbconnection()")) joined += piece;
  EXPECT_EQ(joined, "DSN=Lite;UID={a;b};PWD=***");
}

TEST_F(DbFunctionsTest, InformationByKind) {
  Connect();
  EXPECT_EQ(eval("dbinfo(17)"), "text SQLite");
  EXPECT_EQ(eval("dbrowcount()"), "-1");
  // The platform's texts and number, as this platform answers them.
  Expect({{"dbitem(1)", "text "}, {"dbitem(2)", "text "}, {"dbitem(3)", "2"}});
}

}  // namespace

// Whole formulas over the worksheet functions of the base page and of page
// 254, compiled in C5 of Sheet1 and run by the interpreter: what each gives
// for error values, empty cells, texts where numbers are wanted, ranges
// and dates. The tables of the function modules call the handlers
// directly; these rows go through the compiler, the operands and the
// coercions as a user's formula does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/pages.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/output_context.h"
#include "script/window_default.h"
#include "sheet/cell_entry.h"
#include "sheet/datum.h"
#include "sheet/names.h"
#include "sheet/page_setup.h"
#include "sheetwin/page_setup.h"
#include "shell/app_words.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Sheet1: A1 3, A2 "abc", A3 error 9 (reads as error 5), A4 empty, A5 0,
// A6 the text "12", B1..B4 1 to 4, C1 the date 2024-02-29. Sheet2: A1 7.
class FunctionResultsTest : public FnCallTest {
 protected:
  void SetUp() override {
    FnCallTest::SetUp();
    number_cell(0, 0, 0, 3);
    text_cell(0, 1, 0, "abc");
    error_cell(0, 2, 0, 9);
    number_cell(0, 4, 0, 0);
    text_cell(0, 5, 0, "12");
    for (int row = 0; row < 4; row++) number_cell(0, row, 1, row + 1);
    number_cell(0, 0, 2, date_to_serial(29, 2, 2024));
    number_cell(1, 0, 0, 7);
  }

  struct Row {
    const char *formula;
    const char *expected;
  };
  void check(std::initializer_list<Row> rows) {
    for (const Row &r : rows) EXPECT_EQ(eval(r.formula), r.expected) << r.formula;
  }
};

TEST_F(FunctionResultsTest, OperandsAndCoercion) {
  check({
      // A text where a number is wanted reads as 0; an empty cell as 0.
      {"A2+1", "1"},
      {"A4+1", "1"},
      {"A6+1", "1"},
      {"abs(A2)", "0"},
      {"int(A4)", "0"},
      {"fact(A2)", "1"},
      // A cell holding an error reads as error 5; the leftmost error wins.
      {"A3+1", "error 5"},
      {"round(A3,1)", "error 5"},
      {"1/0+na()", "error 9"},
      {"na()+1", "error -1"},
      {"A3&\"x\"", "error 5"},
      // Numbers are not texts: a text function sees the empty text.
      {"len(A1)", "0"},
      {"left(A1,1)", "text "},
      {"len(A2&A1)", "4"},
      {"\"a\"&A4&\"b\"", "text ab"},
      {"upper(A4)", "text "},
      // Cells of another sheet.
      {"Sheet2!A1*2", "14"},
      {"sum(Sheet2!A1,1)", "8"},
  });
}

TEST_F(FunctionResultsTest, TypeTests) {
  check({
      {"isblank(A4)", "1"},  {"isblank(A5)", "0"},    {"isnumber(A4)", "1"},  {"isnumber(A2)", "0"},
      {"isnumber(A3)", "0"}, {"istext(A6)", "1"},     {"iserr(A3)", "1"},     {"iserr(1/0)", "1"},
      {"iserr(na())", "0"},  {"isna(A3)", "0"},       {"isna(na())", "1"},    {"iserr(err())", "1"},
      {"err()", "error 26"}, {"err()+1", "error 26"}, {"n(A1)", "3"},         {"n(A2)", "0"},
      {"n(A3)", "error 5"},  {"s(A2)", "text abc"},   {"s(A1..A2)", "text "},
  });
}

TEST_F(FunctionResultsTest, ListStatisticsOverRanges) {
  check({
      // Texts in a range are skipped; an error cell makes the result error 5.
      {"sum(A1..B2)+A4", "6"},
      {"sum(B1..B4)", "10"},
      {"sum(A1..A6)", "error 5"},
      {"sum(A1,A2)", "3"},
      {"sum(A4)", "0"},
      {"count(A1..B4)", "7"},
      {"average(B1..B4)", "2.5"},
      {"max(B1..B4,10)", "10"},
      {"min(B1..B4)", "1"},
      {"max(A1..A6)", "error 5"},
      {"sumsq(B1..B4)", "30"},
      {"varp(B1..B4)", "1.25"},
      {"var(B1..B4)", "1.66666666666667"},
      {"stdevp(B1..B4)", "1.11803398874989"},
      {"stdev(B1..B4)", "1.29099444873581"},
      {"var(5)", "error 8"},
      {"stdev(A4)", "error 8"},
      {"npv(0.1,B1..B4)", "7.54798169523939"},
  });
}

TEST_F(FunctionResultsTest, ChoiceAndMaths) {
  check({
      {"if(A4,1,2)", "2"},
      {"if(A2,1,2)", "2"},
      {"if(1,A2)", "text abc"},
      {"choose(0,\"a\",\"b\")", "text a"},
      {"choose(A4,5,6)", "5"},
      {"choose(-1,5,6)", "error 20"},
      {"mod(7,-3)", "1"},
      {"mod(-7,3)", "-1"},
      {"mod(7,0)", "error 12"},
      {"round(2.5,0)", "3"},
      {"round(-2.5,0)", "-2"},
      {"round(1234.5678,-2)", "1200"},
      {"fact(5)", "120"},
      {"fact(-1)", "error 12"},
      {"fact(171)", "error 12"},
      {"bitand(12,10)", "8"},
      {"bitor(12,10)", "14"},
      {"bitxor(12,10)", "6"},
      {"sqrt(-1)", "error 12"},
      {"ln(0)", "error 12"},
      {"log(8,2)", "3"},
      {"log10(1000)", "3"},
      {"acos(2)", "error 12"},
      {"atanh(1)", "error 12"},
      {"degrees(pi())", "180"},
      {"atan2(1,1)", "0.785398163397448"},
      {"rgb(255,0,0)", "255"},
      {"rgb(0,0,1)", "65536"},
      {"rgb(256,0,0)", "error 12"},
  });
}

TEST_F(FunctionResultsTest, Texts) {
  check({
      {"lower(\"AbC\")", "text abc"},
      {"proper(\"hello wORLD\")", "text Hello World"},
      {"trim(\"  a  b  \")", "text a b"},
      {"value(\"  7 \")", "7"},
      {"value(A6)", "12"},
      {"value(A4)", "0"},
      {"value(\"1e309\")", "error 12"},  // beyond the range of doubles
      {"value(\"-1.8e308\")", "error 12"},
      {"value(\"1e-400\")", "0"},
      {"value(\"2.2250738585072014e-308\")", "2.2250738585072e-308"},
      {"value(\"4.9e-324\")", "4.94065645841247e-324"},
      {"exact(\"a\",\"A\")", "0"},
      {"exact(A2,\"abc\")", "1"},
      {"left(\"abcdef\",2)", "text ab"},
      {"left(\"abc\",-1)", "text "},
      {"right(\"abcdef\",2)", "text ef"},
      {"mid(A2,A4,2)", "text ab"},
      {"find(\"c\",A2,A4)", "2"},
      {"position(\"abc\",\"c\",0)", "error 12"},
      {"rept(\"ab\",3)", "text ababab"},
      {"rept(\"x\",-1)", "text "},
      {"code(A2)", "97"},
      {"char(65)", "text A"},
      {"char(321)", "error 12"},  // no byte: refused, not wrapped
      {"char(256)", "error 12"},
      {"char(-1)", "error 12"},
      {"char(97.9)", "text a"},
      {"fixed(1234.567,1)", "text 1234.6"},
      {"fixed(-0.5,0)", "text -1"},
      {"totext(1.5)", "text 1.5"},
      {"totext(A4)", "text "},
      {"collate(\"a\",\"B\")", "-1"},
      {"contains(\"abc\",\"\")", "1"},
  });
}

TEST_F(FunctionResultsTest, DatesAndTimes) {
  check({
      {"date(2024,2,29)", "45351"},
      {"date(1900,3,1)", "61"},
      {"date(2023,2,29)", "error 18"},
      {"date(2024,13,1)", "error 18"},
      {"date(3000,1,1)", "error 18"},
      {"C1=date(2024,2,29)", "1"},
      {"day(C1)", "29"},
      {"month(C1)", "2"},
      {"year(C1)", "2024"},
      {"dayname(C1)", "text Thu"},
      {"datemonthname(C1)", "text Feb"},
      {"adddays(C1,1)", "45352"},
      {"addmonths(C1,12)", "45716"},
      // A year on keeps the day: 29 February 2025 counts as 1 March.
      {"addyears(C1,1)", "45717"},
      // An empty cell is day 0, 1899-12-30; a text is no date.
      {"year(A4)", "1899"},
      {"day(A2)", "error 12"},
      {"year(\"x\")", "error 12"},
      {"year(401769)", "error 12"},
      {"time(12,30,0)", "0.520833333333333"},
      {"time(25,0,0)", "error 19"},
      {"hour(0.75)", "18"},
      {"hour(A4)", "0"},
      {"timevalue(\"12:00\")", "0.5"},
      {"addhours(0,25)", "1.04166666666667"},
      {"addminutes(0,90)", "0.0625"},
  });
}

TEST_F(FunctionResultsTest, FinancialFunctions) {
  check({
      {"sln(1000,100,9)", "100"},
      {"syd(1000,100,9,1)", "180"},
      {"ddb(1000,100,5,2)", "240"},
      {"pmt(1000,0.1,2)", "576.190476190476"},
      {"fv(100,0.1,2)", "210"},
      {"pv(100,0.1,2)", "173.553719008265"},
      {"compound(1000,0.1,2)", "1210"},
      {"discount(1210,0.1,2)", "1000"},
      {"cterm(0.1,2000,1000)", "7.27254089734171"},
      {"term(100,0.1,210)", "2"},
      {"loanterm(1000,576.190476190476,0.1)", "2"},
      {"loanterm(1000,100,0.1)", "error 12"},
  });
}

TEST_F(FunctionResultsTest, LookupsAndReferences) {
  check({
      {"vlookup(3,B1..B4,0)", "3"},
      {"vlookup(\"x\",A1..B6,1)", "error 6"},
      {"index(A1..B4,1,3)", "4"},
      {"index(A1..B4,5,1)", "error 25"},
      {"rows(A1..B4)", "4"},
      {"columns(A1..B4)", "2"},
      {"columns(3)", "error 23"},
      {"cellref(2,3)", "text B3"},
      {"rangeref(1,1,2,3)", "text A1..B3"},
      {"indirect(\"A1\")", "3"},
      {"indirect(\"nothing here\")", "error 64"},
      {"rows(indirectref(\"A1..C3\"))", "3"},
      // A range read as a value is an array: one column is one dimension.
      {"isarray(indirect(\"A1..B2\"))", "1"},
      {"arraysize(indirect(\"A1..B2\"))", "4"},
      {"arraydims(indirect(\"A1..B2\"))", "2"},
      {"arraydims(indirect(\"B1..B4\"))", "1"},
      {"arraysize(indirect(\"B1..B4\"),1)", "4"},
      {"arraysize(indirect(\"B1..B4\"),2)", "error 32"},
      {"sum(indirect(\"B1..B4\"))", "10"},
  });
}

TEST_F(FunctionResultsTest, Page254Tests) {
  check({
      {"errorcode(1/0)", "9"},
      {"errorcode(A3)", "5"},
      {"errorcode(A2)", "0"},
      {"errorcode(err())", "26"},
      {"isref(A1)", "1"},
      {"isref(1)", "0"},
      {"isempty(1)", "0"},
      {"isarray(1)", "0"},
      {"arraydims(1)", "0"},
      {"arraysize(1)", "error 33"},
      {"arraysize(1,0)", "error 30"},
      {"isvalidname(\"ab c\")", "1"},
      {"isvalidname(A1)", "0"},
      {"checkformat(\"0.00\")", "-1"},
      {"checkformat(5)", "0"},
      {"isdatum(1)", "0"},
      {"datumtype(1)", "error 97"},
      {"iserror0(A3)", "0"},
      {"reserved459(A2)", "0"},
      {"reserved416()", "8"},
      {"sheetname()", "text Sheet1"},
  });
}

TEST_F(FunctionResultsTest, Page254DocumentsAndReferences) {
  check({
      {"reftext(A1..B2)", "text Sheet1!A1..B2"},
      {"reftext(1)", "error 23"},
      {"cell(A2)", "text abc"},
      {"cell(A1)", "text 3"},
      {"cell(3)", "error 23"},
      {"formulatext(A1)", "error 12"},
      {"rangename(A1..B2)", "text "},
      {"rangename(1)", "error 23"},
      {"doccounter1()", "0"},
      {"pagescale()", "error 99"},
  });
  // A formula cell lists as its formula, relative to its own cell.
  RangeRef d1 = {0, 0, 3, 3, book_, 0, 0};
  EntryRequest entry{d1, nullptr, nullptr, "=A1+B1*2"};
  ASSERT_EQ(enter_cell(&entry), 1);
  entry_release_held(book_);
  check({
      {"formulatext(D1)", "text =A1+B1*2"},
      {"cell(D1)", "text =A1+B1*2"},
  });
  LenString name[8], reference[16];
  current_document = book_;
  ASSERT_EQ(name_define(to_pstr("Block", name), to_pstr("A1..B2", reference)), 1);
  check({
      {"rangename(A1..B2)", "text Block"},
      {"rangename(A1..B3)", "text "},
  });
  current_document = nullptr;
  check({
      {"selformat()", "error 13"},
      {"selbold()", "error 13"},
      {"selkind(1)", "error 13"},
  });
}

TEST_F(FunctionResultsTest, Page254WithoutWindowsOrSelection) {
  // No window is open: nothing is selected and the attributes are those
  // of the default records.
  pending_error = PendingError{};
  check({
      {"windowkind()", "-1"},
      {"docmodified()", "error 67"},
      {"selcount()", "0"},
      {"selkind(1)", "error 62"},
      {"selitem(1)", "error 62"},
      {"selobject()", "error 62"},
      {"seltext()", "error 62"},
      {"textfield1()", "error 62"},
      {"rowheight()", "error 62"},
      {"selcellflags()", "error 62"},
      {"selplainitem()", "0"},
      {"selforecolor()", "0"},
      {"selformat()", "0"},
      {"selfontname()", "text "},
      {"selbold()", "0"},
      {"selformattext()", "text "},
      {"view1()", "0"},
      {"drawvalue()", "0"},
      {"drawtextvalue(\"x\")", "0"},
      {"lasterror()", "0"},
  });
  report_error(12);
  check({
      {"lasterror()", "12"},
      {"errorcount()", "1"},
  });
  pending_error = PendingError{};
}

TEST_F(FunctionResultsTest, Page254WithAWorksheetWindow) {
  WindowRecord *window = win_register(WINDOW_KIND_WORKSHEET, book_);
  ASSERT_NE(window, nullptr);
  check({
      {"windowkind()", "0"},
      {"docmodified()", "0"},
      {"selname()", "text Book"},
      // No window layer measures the view in this library's tests.
      {"view1()", "0"},
  });
  win_unregister(window);
}

TEST_F(FunctionResultsTest, Page254RememberedCellAndPasswordSlots) {
  // No test cell is kept yet.
  check({{"doccell()", "error 10"}});
  book_->test_row = 2;
  book_->test_column = 1;
  std::memcpy(book_->passwords[1], pstr_temp("abc"), 4);
  book_->passwords[1][PASSWORD_FLAG_BYTE] = 5;
  check({
      {"reftext(doccell())", "text Sheet1!B3"},
      {"isref(doccell())", "1"},
      {"doccell()+0", "3"},
      // The password never reaches a formula; its access byte does.
      {"doctext(2)", "error 12"},
      {"doctext(1)", "error 12"},
      {"doctextflag(2)", "5"},
      {"doctextflag(1)", "0"},
      {"doctextflag(0)", "error 12"},
      {"doctextflag(3)", "error 12"},
      {"doctextflag(\"x\")", "error 12"},
  });
  book_->restricted_access = 1;
  check({{"doctextflag(2)", "error 12"}});
  current_document = nullptr;
  check({
      {"doccell()", "error 13"},
      {"doctextflag(2)", "error 13"},
  });
}

TEST_F(FunctionResultsTest, Page254PageScaleOfTheCurrentSheet) {
  PageSetup setup{};
  setup.zoom = 150;
  ASSERT_EQ(page_setup_copy_as(book_, &setup, pstr_temp("Other")), 1);
  // One setup for every sheet: the document's first.
  book_->one_page_setup = 1;
  check({{"pagescale()", "1.5"}});
  // Sheets with setups of their own name theirs; this one names none held.
  book_->one_page_setup = 0;
  check({{"pagescale()", "error 99"}});
}

// The rectangle new windows are placed in reads back in twips.
TEST_F(FunctionResultsTest, Page254NewWindowRectangle) {
  int32_t saved_rect[4];
  std::memcpy(saved_rect, default_window_rect, sizeof saved_rect);
  int16_t saved_dpi[2] = {screen_dpi_horizontal, screen_dpi_vertical};
  screen_dpi_horizontal = 96;
  screen_dpi_vertical = 64;  // 22.5 twips a pixel: halves round away from 0
  const int32_t pixels[4] = {36, 96, -1, 1};
  std::memcpy(default_window_rect, pixels, sizeof pixels);
  check({
      {"screen1()", "810"},   // top at 64 dpi
      {"screen2()", "1440"},  // left at 96 dpi
      {"screen3()", "-23"},   // bottom
      {"screen4()", "15"},    // right
  });
  std::memcpy(default_window_rect, saved_rect, sizeof saved_rect);
  screen_dpi_horizontal = saved_dpi[0];
  screen_dpi_vertical = saved_dpi[1];
}

}  // namespace

namespace {

// Charts are not sheet objects yet: every query says it is not available.
// Without a selected chart (here the charts are not even installed) every
// chart query gives 0.
TEST_F(FunctionResultsTest, ChartQueriesWithoutAChartGive0) {
  for (int id : {40, 61, 67, 78, 102, 126, 135, 141, 158, 161}) {
    const uint8_t code[] = {OP_PAGE254, static_cast<uint8_t>(id)};
    const uint8_t *cursor = code + 1;
    ValueRecord *top = dispatch_function(vm_sp, &cursor);
    ASSERT_EQ(top, vm_sp + 1) << id;
    EXPECT_EQ(describe(*top), "0") << id;
    EXPECT_EQ(cursor, code + 2);
    *top = ValueRecord{};
  }
}

TEST_F(FunctionResultsTest, ChartQueriesByName) {
  check({{"charttype()", "0"}, {"chartconstant60()", "0"}, {"axisminimum()+1", "1"}});
}

// A query pushes its result; a stack that cannot grow for it is out of
// memory (21).
TEST_F(FunctionResultsTest, AQueryPushesAndAFullStackIsOutOfMemory) {
  EXPECT_EQ(eval("1+charttype()"), "1");
  ValueRecord *saved_sp = vm_sp;
  vm_sp = vstack_at(vm_stack.capacity - 2);  // room for the 1 only
  vstack_limit = vm_stack.capacity;
  EXPECT_EQ(eval("1+charttype()"), "error 21");
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  vstack_limit = VSTACK_DEFAULT_LIMIT;
  vm_sp = saved_sp;
  pending_error = PendingError{};
}

TEST_F(FunctionResultsTest, DatumDocumentOfANonDatum) {
  check({{"datumdoc(1)", "error 97"}, {"datumdoc(A2)", "error 97"}});
}

// A datum's document waits for data documents.
TEST_F(FunctionResultsTest, DatumDocumentOfADatumIsNotAvailable) {
  char bytes[] = "x";
  ValueRecord *top = vstack_push(vm_sp);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(datum_make(top, bytes, DATUM_BYTES), 1);
  Datum d;
  datum_from_value(top, &d);
  const uint8_t code[] = {OP_PAGE254, 206};
  const uint8_t *cursor = code + 1;
  EXPECT_EQ(dispatch_function(top, &cursor), top);
  EXPECT_EQ(describe(*top), "error 35");
  *top = ValueRecord{};
  datum_release(&d);
}

}  // namespace

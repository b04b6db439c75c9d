// The page-239 functions of page numbers and page setups: the page grid of
// a sheet cut by its break runs, the range printed on a page, page numbers
// within a sheet and across the sheets, and the setup in force of a
// worksheet window.
#include "sheetwin/page_functions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/page_setup.h"
#include "sheet/size_runs.h"
#include "sheetwin/page_grid.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

int op(int id) { return OP_PAGE239_BASE + id; }

// Replaces a run list by a new one of `runs`.
void set_runs(BreakRun **list, int16_t *count, std::initializer_list<BreakRun> runs) {
  mem_free_and_null(list);
  *list = static_cast<BreakRun *>(mem_alloc_zero(runs.size() * sizeof(BreakRun)));
  int i = 0;
  for (const BreakRun &r : runs) (*list)[i++] = r;
  *count = static_cast<int16_t>(runs.size());
}

TEST(PageAxisTest, PagesOfAnAxisFollowItsRuns) {
  const BreakRun runs[] = {{4, 5}, {0x7fff, 3}};
  const PageAxis axis = {runs, 2, 0, 12};
  struct Case {
    int index, page;
  };
  for (const Case &c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{7, 1}, Case{8, 2}, Case{12, 3}}) {
    EXPECT_EQ(page_axis_index(axis, c.index), c.page) << c.index;
  }
  EXPECT_EQ(page_axis_count(axis), 4);
  int start = 0, period = 0;
  page_axis_span(axis, 1, &start, &period);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(period, 3);
  page_axis_span(axis, 4, &start, &period);
  EXPECT_GT(start, 12);
}

TEST(PageAxisTest, AShortOrBrokenRunListFromAFileStillGivesPages) {
  // The list stops at row 4: the rest counts in pages of the last period.
  const BreakRun short_list[] = {{4, 5}};
  EXPECT_EQ(page_axis_count({short_list, 1, 0, 20}), 5);
  // No run at all: one page.
  EXPECT_EQ(page_axis_count({nullptr, 0, 0, 20}), 1);
  // A period of 0 counts as 1 and divides nothing by zero.
  const BreakRun zero[] = {{0x7fff, 0}};
  EXPECT_EQ(page_axis_count({zero, 1, 0, 3}), 4);
  // Runs before the printed area are skipped.
  const BreakRun before[] = {{2, 1}, {0x7fff, 10}};
  EXPECT_EQ(page_axis_index({before, 2, 5, 40}, 14), 0);
  EXPECT_EQ(page_axis_index({before, 2, 5, 40}, 15), 1);
}

TEST(PageAxisTest, RunsAreCheckedAsTheyEnterADocument) {
  BreakRun runs[] = {{9, 0}, {5, 2}, {-3, 4}, {20, -1}, {40, 5}};
  ASSERT_EQ(break_runs_check(runs, 5), 3);
  EXPECT_EQ(runs[0].last, 9);
  EXPECT_EQ(runs[0].per_page, 1);
  EXPECT_EQ(runs[1].last, 20);
  EXPECT_EQ(runs[1].per_page, 1);
  EXPECT_EQ(runs[2].last, 40);
  EXPECT_EQ(break_runs_check(nullptr, 3), 0);
}

class PageNumberTest : public FnCallTest {
 protected:
  void SetUp() override {
    FnCallTest::SetUp();
    book_->print_area = {0, 0x7fff, 0, 0x7fff};
    for (int p = 0; p < book_->sheet_count; p++) book_->sheets[p].print_area = book_->print_area;
    // Sheet1 holds A1..D10: two row pages of 5 and two column pages of 2.
    number_cell(0, 9, 3, 1);
    set_runs(&book_->row_breaks, &book_->row_break_count, {{4, 5}, {0x7fff, 5}});
    set_runs(&book_->column_breaks, &book_->column_break_count, {{1, 2}, {0x7fff, 2}});
  }
  std::string fn(int id, std::vector<Maker> args = {}) {
    return call(page_function_list, op(id), std::move(args));
  }
  Maker cell_at(int row, int column, int sheet = 0) {
    return range(row, column, row, column, sheet);
  }
};

TEST_F(PageNumberTest, PagesAreNumberedDownFirst) {
  EXPECT_EQ(fn(29, {num(1)}), "text A1..B5");
  EXPECT_EQ(fn(29, {num(2)}), "text A6..B10");
  EXPECT_EQ(fn(29, {num(3)}), "text C1..D5");
  EXPECT_EQ(fn(29, {num(4)}), "text C6..D10");
  EXPECT_EQ(fn(29, {num(5)}), "error 16");
  EXPECT_EQ(fn(29, {num(0)}), "error 16");
  EXPECT_EQ(fn(29, {err(7)}), "error 3");
  EXPECT_EQ(fn(27, {cell_at(5, 0)}), "2");
  EXPECT_EQ(fn(27, {cell_at(0, 2)}), "3");
  EXPECT_EQ(fn(28), "4");
}

TEST_F(PageNumberTest, FormulasReachThePageFunctionsThroughTheTable) {
  function_table_install(&page_function_list);
  EXPECT_EQ(eval("cellpage(B7)"), "2");
  EXPECT_EQ(eval("doccellpage(C1)"), "3");
  EXPECT_EQ(eval("pagerange(4)"), "text C6..D10");
}

TEST_F(PageNumberTest, OneRunWiderThanTheAreaGivesTheWholeArea) {
  set_runs(&book_->row_breaks, &book_->row_break_count, {{0x7fff, 100}});
  set_runs(&book_->column_breaks, &book_->column_break_count, {{0x7fff, 100}});
  EXPECT_EQ(fn(29, {num(1)}), "text A1..D10");
  EXPECT_EQ(fn(28), "1");
  EXPECT_EQ(fn(26), "1");
}

TEST_F(PageNumberTest, CellsOutsideTheAreaOrOnAnotherSheetAreOnPageZero) {
  EXPECT_EQ(fn(27, {cell_at(0, 0, 1)}), "0");
  EXPECT_EQ(fn(27, {cell_at(20, 0)}), "0");
  EXPECT_EQ(fn(27, {num(3)}), "error 23");
  EXPECT_EQ(fn(27, {text("zz zz")}), "error 64");
  EXPECT_EQ(fn(27, {text("B7")}), "2");
  current_document = nullptr;
  EXPECT_EQ(fn(28), "error 13");
}

TEST_F(PageNumberTest, DocumentPagesCountTheSheetsBefore) {
  // Sheet2 holds A1..A12 in one column of row pages of 5: three pages.
  number_cell(1, 11, 0, 1);
  set_runs(&book_->sheets[1].row_breaks, &book_->sheets[1].row_break_count, {{0x7fff, 5}});
  const int16_t sheet = current_sheet;
  EXPECT_EQ(fn(202), "7");
  EXPECT_EQ(fn(201, {cell_at(5, 0)}), "2");
  EXPECT_EQ(fn(200), "3");  // the current cell C5: upper right
  EXPECT_EQ(current_sheet, sheet);
  EXPECT_EQ(book_->current_sheet, sheet);
  current_sheet = 1;
  EXPECT_EQ(fn(201, {cell_at(11, 0, 1)}), "7");
  current_sheet = sheet;
}

TEST_F(PageNumberTest, AGridIsKeptUntilARowVectorChanges) {
  EXPECT_EQ(fn(28), "4");
  number_cell(0, 14, 0, 1);  // a new row: a third row page
  EXPECT_EQ(fn(28), "6");
}

// Each of many sheets keeps its own used range: the count across them
// follows a change on any one of them.
TEST_F(PageNumberTest, ManySheetsEachKeepTheirOwnUsedRange) {
  constexpr int kSheets = 12;
  while (book_->sheet_count < kSheets) ASSERT_EQ(doc_append_sheet(book_), 1);
  // A sheet appended becomes the document's current one: Sheet1 again.
  doc_save_sheet_settings(book_, kSheets - 1);
  book_->current_sheet = 0;
  doc_load_sheet_settings(book_, 0);
  // Sheet1 gives 4 pages; the sheet at position p > 0 holds rows 1 to
  // 5p + 1 in row pages of 5: p + 1 pages.
  int total = 4;
  for (int p = 1; p < kSheets; p++) {
    number_cell(sheet_at_position(book_, p), 5 * p, 0, 1);
    SheetRecord &record = book_->sheets[p];
    record.print_area = book_->print_area;
    set_runs(&record.row_breaks, &record.row_break_count, {{0x7fff, 5}});
    total += p + 1;
  }
  EXPECT_EQ(fn(202), std::to_string(total));
  EXPECT_EQ(fn(202), std::to_string(total));
  number_cell(sheet_at_position(book_, 3), 59, 0, 1);  // 12 pages instead of 4
  EXPECT_EQ(fn(202), std::to_string(total + 8));
}

TEST_F(PageNumberTest, OptionFlagsNeedAPageSetup) {
  EXPECT_EQ(fn(89), "error 99");
  current_document = nullptr;
  EXPECT_EQ(fn(89), "error 13");
}

class PageSetupPropertyTest : public SheetWindowTest {
 protected:
  std::string property(int id) {
    ValueRecord v{};
    vm_window_property(&v, id);
    std::string seen = FunctionValuesTest::show(v);
    vm_release_value(&v);
    val_clear(&v);
    return seen;
  }
};

TEST_F(PageSetupPropertyTest, TheSetupInForceOfTheWorksheetWindow) {
  current_document = doc_;
  PageSetup *setup = doc_->page_setups;
  setup->margins[0] = 1440;
  setup->margins[1] = 720;
  setup->margins[2] = 360;
  setup->margins[3] = 180;
  EXPECT_EQ(property(13), "1440.000000");
  EXPECT_EQ(property(14), "720.000000");
  EXPECT_EQ(property(15), "180.000000");
  EXPECT_EQ(property(16), "360.000000");
  EXPECT_EQ(property(21), "1.000000");
  EXPECT_EQ(property(23), "0.000000");
  EXPECT_EQ(property(10), "1.000000");
  EXPECT_EQ(property(17), "1.000000");
  EXPECT_EQ(property(24), "2.000000");
  EXPECT_EQ(property(3), "text ");
  setup->placement = 0x42;  // vertical 4, horizontal 2
  EXPECT_EQ(property(21), "8.000000");
  setup->copies = 0;
  EXPECT_EQ(property(10), "1.000000");
}

TEST_F(PageSetupPropertyTest, OptionFlagsOfTheSheetsSetup) {
  current_document = doc_;
  ValueRecord *top = vm_sp;
  FunctionHandler f = FnCallTest::handler_of(page_function_list, op(91));
  ASSERT_NE(f, nullptr);
  const uint8_t *cursor = nullptr;
  ValueRecord *v = f(top, &cursor, op(91));
  EXPECT_EQ(v->number, 1);  // bits 2 and 11 of a new worksheet setup
  v = f(top, &cursor, op(102));
  EXPECT_EQ(v->number, 1);  // a new document's header/footer switch is 0
  val_clear(v);
}

// Each option id reads its own bit: of the sheet's setup, or of the front
// worksheet window's view flags.
TEST_F(PageSetupPropertyTest, EachOptionFlagReadsItsBit) {
  current_document = doc_;
  PageSetup *setup = doc_->page_setups;
  ViewState *view = sheetwin_view(window_);
  ASSERT_NE(view, nullptr);
  FunctionHandler f = FnCallTest::handler_of(page_function_list, op(89));
  ASSERT_NE(f, nullptr);
  struct Case {
    int id;
    uint16_t setup_flags;
    uint16_t view_flags;
  } cases[] = {{89, 0x0001, 0},  {90, 0x0002, 0}, {91, 0x0804, 0}, {92, 0, 0x0008},
               {93, 0x0020, 0},  {94, 0x0040, 0}, {95, 0x0080, 0}, {96, 0x0100, 0},
               {97, 0x0200, 0},  {98, 0x0400, 0}, {99, 0x1000, 0}, {100, 0x2000, 0},
               {101, 0, 0x4000}, {169, 0, 0x8000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    const uint8_t *cursor = nullptr;
    for (bool on : {true, false}) {
      setup->view_flags = on ? c.setup_flags : static_cast<uint16_t>(~c.setup_flags);
      view->view_flags = on ? c.view_flags : static_cast<uint16_t>(~c.view_flags);
      ValueRecord *v = f(vm_sp, &cursor, op(c.id));
      EXPECT_EQ(v->number, on ? 1 : 0);
      val_clear(v);
    }
  }
  setup->view_flags = 0x0800;  // bit 11 alone is not 91
  ValueRecord *v = f(vm_sp, nullptr, op(91));
  EXPECT_EQ(v->number, 0);
  setup->spare_flag = 1;
  v = f(vm_sp, nullptr, op(102));
  EXPECT_EQ(v->number, 0);
  val_clear(v);
}

// The header's cells as a reference, an unset footer as the empty text;
// a per-sheet setup reports the default name.
TEST_F(PageSetupPropertyTest, HeaderFooterContentsAndTheSetupsName) {
  current_document = doc_;
  PageSetup *setup = doc_->page_setups;
  PageBand &header = setup->layout->header;
  header.source[0] = 1;
  header.source[1] = 2;
  header.source[2] = 0;
  header.source[3] = 1;
  EXPECT_EQ(property(3), "tag 3");
  EXPECT_EQ(property(4), "text ");
  const std::string default_name = property(19);
  ASSERT_EQ(default_name.rfind("text ", 0), 0u);
  // The sheets' index entries share the name: it is put back before the
  // end.
  LenString *const name = setup->name;
  for (const char *other : {" 2", ""}) {
    const bool suffix = *other != 0;
    setup->name = pstr_dup(pstr_temp(suffix ? default_name.substr(5) + other : "Wide"));
    EXPECT_EQ(property(19), suffix ? default_name : "text Wide");
    mem_free_and_null(&setup->name);
  }
  setup->name = name;
}

}  // namespace

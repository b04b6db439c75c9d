// Charts as drawing objects of a worksheet window: made from a range with
// the next object id at the head of the sheet's objects and selected,
// their title following the title cell, copied with their own chart, the
// cells they link to taken along to another document, and their windows
// placed at their objects' pixels.
#include "charts/chart_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "charts/chart_host_hooks.h"
#include "charts/chart_links.h"
#include "objects/object_duplicate.h"
#include "objects/object_items.h"
#include "objects/object_list.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/chart_object_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

// Works on the B2:E6 table and the charts that the shared fixture makes from it. Cell positions in
// the model's terms count from 0, so create(1, 5, 1, 4) is the whole of B2:E6, names included, and
// create(2, 5, 2, 4) is just the numbers in C3:E6.
class ChartObjectTest : public ChartSheetTest {
 protected:
  // Folds a title without a text object and a text object without a string into "", so that a test
  // can compare an untitled chart like a titled one.
  static std::string title_of(VtChart *chart) {
    VtString *text = chart->GetTitle()->GetText();
    return text != nullptr && text->GetText() != nullptr ? text->GetText() : "";
  }
};

TEST_F(ChartObjectTest, AChartComesFirstWithTheNextIdAndIsSelected) {
  fill_table("Sales");
  DrawObject *before = add_object(0, OBJECT_LINE, 41);
  // The counter holds the last id given out. At 41 it matches the line object, and the chart takes
  // 42.
  doc_->object_counter = 41;
  DrawObject *object = create(1, 5, 1, 4);
  ASSERT_NE(object, nullptr);
  // create() hands back the head of the document's object list, so it returns the new chart only
  // as long as new objects are put in front.
  EXPECT_EQ(object->next, before);
  EXPECT_EQ(object->type, OBJECT_CHART);
  EXPECT_EQ(object->words[0], CHART_KIND_LIBRARY);
  EXPECT_EQ(object->id, 42);
  EXPECT_EQ(object->flags, 0);
  // The anchor array runs first row, last row, first column, last column: {8, 20, 1, 6}. Checking
  // its first and last entries and the last fraction would catch a change of that order.
  EXPECT_EQ(object->first_row, 8);
  EXPECT_EQ(object->last_column, 6);
  EXPECT_EQ(object->fractions[3], 4);
  VtChart *chart = chart_glue_chart(object);
  ASSERT_NE(chart, nullptr);
  // The link goes both ways: the object finds its chart, and the chart knows the object that holds
  // it.
  EXPECT_EQ(chart->GetHostObject(), object);
  ASSERT_NE(chart->GetDataGrid(), nullptr);
  EXPECT_EQ(chart->GetDataGrid()->GetDocument(), doc_);
  EXPECT_EQ(chart->GetDataGrid()->GetSeriesCount(), 3);
  EXPECT_EQ(chart_glue_selected_item_kind(chart), 0) << "the whole chart is selected";
  EXPECT_EQ(chart->GetSelectionCount(), 1);
  const SelectionItem *selected = sheetwin_selection(window_);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->object, object);
}

TEST_F(ChartObjectTest, TheTitleFollowsTheTitleCellOrStaysEmpty) {
  fill_table("Sales");
  VtChart *titled = chart_glue_chart(create(1, 5, 1, 4));
  ASSERT_NE(titled, nullptr);
  EXPECT_EQ(title_of(titled), "Sales");
  // No call is made on the chart here. Entering the cell has to reach the title by itself through
  // the title's link.
  enter("B2", "Costs");
  EXPECT_EQ(title_of(titled), "Costs");
  // Numbers only: no title cell.
  VtChart *plain = chart_glue_chart(create(2, 5, 2, 4));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(title_of(plain), "");
  // The title has no link at all, rather than a link to a cell that happens to be empty.
  EXPECT_EQ(plain->GetTitle()->GetTextLink(), nullptr);
}

TEST_F(ChartObjectTest, ACopyHoldsAChartOfItsOwnReadingTheTargetsCells) {
  fill_table("Sales");
  DrawObject *object = create(1, 5, 1, 4);
  VtChart *chart = chart_glue_chart(object);
  // Changes the source before copying, so that the copies can be seen to take over its settings.
  chart->SetChartType(3);
  WorksheetDocument *other = nullptr;
  ASSERT_EQ(new_test_document("Other", 1, &other), 1);
  // Copies once within the document and once into another. In both cases the copy must read the
  // cells of the target, not those of the source.
  for (WorksheetDocument *target : {doc_, other}) {
    DrawObject *copies = nullptr;
    ASSERT_EQ(object_duplicate(target, object, &copies), 1);
    VtChart *copy = chart_glue_chart(copies);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, chart);
    EXPECT_EQ(copy->GetHostObject(), copies);
    EXPECT_EQ(copy->GetChartType(), 3);
    EXPECT_EQ(copy->GetDataGrid()->GetDocument(), target);
    EXPECT_EQ(chart->GetDataGrid()->GetDocument(), doc_) << "the source keeps its cells";
    // The copies come back as a list of their own that the caller frees, so each pass ends by
    // giving them up.
    objects_free_list(&copies);
  }
  // Working on another document must not leave it current, or later code that uses
  // current_document would go to the wrong one.
  EXPECT_EQ(current_document, doc_);
  doc_free(other, 1);
  // Freeing an object whose chart is gone does nothing more.
  VtChart *none = nullptr;
  // The return value is the address that was passed in, even when the pointer there is null.
  EXPECT_EQ(chart_glue_free(&none), &none);
  EXPECT_EQ(none, nullptr);
}

// A chart of numbers only, with a typed title: its links are the series
// columns, whose cells go along to the same positions of the clipboard.
TEST_F(ChartObjectTest, TheSeriesCellsGoAlongWithACopiedChart) {
  // An empty corner leaves B2 untouched. The chart made below starts at C3, so neither names nor
  // corner belong to its range.
  fill_table("");
  VtChart *chart = chart_glue_chart(create(2, 5, 2, 4));
  ASSERT_NE(chart, nullptr);
  std::vector<std::vector<int16_t>> seen;
  // Returning false keeps the walk going, so every reference is collected and the walk itself
  // reports 0. The cast only takes off the const of the context parameter; the vector behind it is
  // writable.
  auto record = [](const int16_t reference[4], const void *context) {
    auto *list = static_cast<std::vector<std::vector<int16_t>> *>(const_cast<void *>(context));
    list->push_back({reference[0], reference[1], reference[2], reference[3]});
    return false;
  };
  EXPECT_EQ(chart_any_reference(chart, record, &seen), 0);
  // First row, last row, first column, last column: {2, 5, 2, 2} is C3:C6, followed by the same
  // rows of D and E.
  const std::vector<std::vector<int16_t>> series = {{2, 5, 2, 2}, {2, 5, 3, 3}, {2, 5, 4, 4}};
  EXPECT_EQ(seen, series);
  // Column 3 is D, the second series. One callback that answers true is enough for the result 1.
  auto column_three = [](const int16_t reference[4], const void *) { return reference[2] == 3; };
  EXPECT_EQ(chart_any_reference(chart, column_three, nullptr), 1);

  WorksheetDocument *clipboard = nullptr;
  ASSERT_EQ(new_test_document("Clip", 1, &clipboard), 1);
  // The clipboard's copy of the chart takes the cells along.
  DrawObject *copies = nullptr;
  ASSERT_EQ(object_duplicate(clipboard, doc_->objects, &copies), 1);
  VtChart *copy = chart_glue_chart(copies);
  // Duplicating the object makes the copied chart, and this call brings the cells it links to into
  // the clipboard document.
  EXPECT_EQ(chart_glue_relink_ranges(clipboard, copy), 1);
  EXPECT_EQ(copy->GetDataGrid()->GetDocument(), clipboard);
  const int16_t sheet = clipboard->current_sheet;
  double value = 0;
  // Row 3, column 3 is D4, which fill_table set to 4 * 10 + 3 = 43. Starting `value` at 0 makes a
  // cell that was not copied fail the comparison.
  cell_number_value(clipboard, sheet, 3, 3, &value);
  EXPECT_EQ(value, number("D4"));
  EXPECT_NE(cell_slot_find(clipboard, sheet, 5, 4), nullptr) << "E6, the last series' end";
  EXPECT_EQ(cell_slot_find(clipboard, sheet, 3, 1), nullptr)
      << "B4: the point names are not linked";
  EXPECT_EQ(cell_slot_find(clipboard, sheet, 1, 2), nullptr) << "C2: nor the series names";
  // The copied chart's grid refers to the clipboard document, so the objects go before the
  // document does.
  objects_free_list(&copies);
  doc_free(clipboard, 1);
}

TEST_F(ChartObjectTest, ChartWindowsStandAtTheirObjectsPixels) {
  fill_table("Sales");
  DrawObject *object = create(1, 5, 1, 4);
  VtChart *chart = chart_glue_chart(object);
  // The window's item list has to be rebuilt after the object is added, as the pixel frame is
  // looked up there.
  doc_rebuild_object_items(doc_);
  const ObjectItem *item = sheetwin_tail(window_)->object_items;
  while (item != nullptr && item->object != object) item = item->next;
  ASSERT_NE(item, nullptr);
  // An origin of (-1, -1) cannot be mistaken for the object's place, so the next call must have
  // written the origin itself.
  chart->SetOrigin(VtPoint2i(-1, -1));
  chart_glue_sync_origins(sheetwin_tail(window_)->object_items);
  // Frames hold the top edge first and the left edge second, so x is compared with frame[1] and y
  // with frame[0].
  EXPECT_EQ(chart->GetOrigin().x, item->frame[1]);
  EXPECT_EQ(chart->GetOrigin().y, item->frame[0]);
  chart->SetOrigin(VtPoint2i(-1, -1));
  chart_glue_window_activated(sheetwin_tail(window_)->object_items, 0);
  EXPECT_EQ(chart->GetOrigin().y, item->frame[0]);
  chart_glue_window_activated(sheetwin_tail(window_)->object_items, 1);
  EXPECT_EQ(chart->GetSelectionCount(), 1) << "the selection stays through activation";
}

}  // namespace

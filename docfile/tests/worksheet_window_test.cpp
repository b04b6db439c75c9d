// Worksheet windows on documents: numbering, the view and flags they
// take, and the current document they leave; the imported size lists.
#include "sheetwin/worksheet_window.h"

#include <gtest/gtest.h>

#include "docfile/import_services.h"
#include "docfile/tests/open_fixture.h"
#include "sheet/current_window.h"
#include "sheet/doc_attach_file.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "shell/window_registry.h"

namespace {

class WorksheetWindowTest : public OpenFilesTest {
 protected:
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
  // pointer starts null, so a failed creation that leaves it alone gives null.
  WorksheetDocument *new_document(const char *name) {
    WorksheetDocument *d = nullptr;
    EXPECT_EQ(doc_create_for_file(pstr_temp(name), 1, &d, 0, 0, 2), 1);
    return d;
  }
  static int number(WindowRecord *w) { return sheetwin_tail(w)->number; }
};

// A document's only window has number 0. Opening a second one turns the first into 1 and makes the
// new one 2, and later windows take the lowest free number.
TEST_F(WorksheetWindowTest, SecondWindowRenumbersTheFirst) {
  WorksheetDocument *d = new_document("Book");
  d->view.first_row = 40;
  WindowRecord *first = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(number(first), 0);
  // The document's own view says row 40 and the first window says 7, so the 7 expected below can
  // only have come from the window.
  sheetwin_tail(first)->view.first_row = 7;
  WindowRecord *second = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  EXPECT_EQ(number(first), 1);
  EXPECT_EQ(number(second), 2);
  EXPECT_EQ(sheetwin_tail(second)->view.first_row, 7);  // the first window's scroll position
  WindowRecord *third = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  EXPECT_EQ(number(third), 3);
  EXPECT_EQ(sheetwin_count_for(d), 3);
  // Leaves numbers 2 and 3 in use, so the next window fills the gap at 1 and does not become 4.
  worksheet_window_forget(first);
  WindowRecord *fourth = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  EXPECT_EQ(number(fourth), 1);  // the lowest number free again

  // Numbers are counted for each document: this one starts at 0 although the other still has three
  // windows.
  WorksheetDocument *other = new_document("Other");
  WindowRecord *alone = open_worksheet_window(other, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  EXPECT_EQ(number(alone), 0);
}

TEST_F(WorksheetWindowTest, TheDocumentKeepsItsWindowsViews) {
  WorksheetDocument *d = new_document("Book");
  WindowRecord *first = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  WindowRecord *second = open_worksheet_window(d, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The most recent first; each view is its window's and names both.
  const SheetView *view = d->views;
  ASSERT_NE(view, nullptr);
  // The list entry is the window's own tail and not a copy of it, so forgetting a window must also
  // unlink its view.
  EXPECT_EQ(view, sheetwin_tail(second));
  EXPECT_EQ(view->window, second);
  EXPECT_EQ(view->document, d);
  ASSERT_NE(view->next, nullptr);
  EXPECT_EQ(view->next->window, first);
  EXPECT_EQ(view->next->next, nullptr);
  // Removes the head of the list first, then the only entry left, which must leave a null list and
  // no stale pointer.
  worksheet_window_forget(second);
  ASSERT_NE(d->views, nullptr);
  EXPECT_EQ(d->views->window, first);
  EXPECT_EQ(d->views->next, nullptr);
  worksheet_window_forget(first);
  EXPECT_EQ(d->views, nullptr);
}

// The model's front view follows the windows as they are activated and
// go; the current view, where there is one, comes first.
TEST_F(WorksheetWindowTest, TheFrontViewFollowsActivation) {
  WindowRecord *first = open_worksheet_window(new_document("Book"), nullptr, 0, 0);
  WindowRecord *second = open_worksheet_window(new_document("Other"), nullptr, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(front_view, sheetwin_tail(second));
  win_bring_to_front(first);
  EXPECT_EQ(front_view, sheetwin_tail(first));
  // With no current view, sheet_front_view has to fall back on front_view, which is the first
  // window's.
  sheet_set_current(nullptr, nullptr);
  EXPECT_EQ(sheet_front_view(), sheetwin_tail(first));
  EXPECT_EQ(sheet_front_view_window(), first);
  // The second window becomes current without being brought to the front, so the answer changes
  // although front_view has not moved.
  sheetwin_make_current(second);
  EXPECT_EQ(sheet_front_view(), sheetwin_tail(second));
  worksheet_window_forget(first);
  EXPECT_EQ(front_view, sheetwin_tail(second));
  worksheet_window_forget(second);
  EXPECT_EQ(front_view, nullptr);
  // Null here also shows that forgetting the second window cleared the current view, which would
  // otherwise be returned first.
  EXPECT_EQ(sheet_front_view(), nullptr);
}

TEST_F(WorksheetWindowTest, TakesTheViewFlagsAndBecomesCurrent) {
  WorksheetDocument *d = new_document("Book");
  d->view.zoom = 150;
  const WindowRect rect{100, 200, 3000, 4000};
  // All flag bits are passed in, but only those in SHEETWIN_FLAG_MASK may be kept. The type code
  // -3 is not the default marker, so it is stored as given.
  WindowRecord *w = open_worksheet_window(d, &rect, 0xFFFFFFFF, -3);
  ASSERT_NE(w, nullptr);
  const WorksheetWindowTail *tail = sheetwin_tail(w);
  EXPECT_EQ(tail->view.zoom, 150);
  EXPECT_EQ(tail->flags, SHEETWIN_FLAG_MASK);
  EXPECT_EQ(tail->type_code, -3);
  EXPECT_EQ(tail->rect.width, 3000);
  EXPECT_EQ(tail->shown_sheet, d->current_sheet);
  EXPECT_EQ(current_sheet_window, w);
  EXPECT_EQ(current_document, d);
  EXPECT_EQ(current_sheet, d->current_sheet);
}

TEST_F(WorksheetWindowTest, ImportedWidthsBecomeRuns) {
  const int32_t w = app_default_font_points;
  // The division is in whole numbers; a 12-point default font, for example, gives 1400 + 80 =
  // 1480.
  const int32_t default_width = (w * 1400) / 12 + 80;
  const struct {
    int32_t old_second;  // the size of the old list's second run
    std::vector<SizeRun> expected;
  } cases[] = {
      {900, {{-1, 500}, {1, 10}, {2, 12}, {0x7fff, default_width}}},
      {12, {{-1, 500}, {1, 10}, {0x7fff, 12}}},
  };
  for (const auto &c : cases) {
    WorksheetDocument *d = new_document("Book");
    // import_set_extents takes no document and works on the current one, so this must be set
    // before the call.
    current_document = d;
    d->column_widths[0] = SizeRun{-1, 500};
    d->column_widths[1].size = c.old_second;
    const int32_t values[] = {10, 10, 12};
    // The 2 is the last index, so three values are read; the final 1 selects columns, and 0
    // selects rows.
    ASSERT_EQ(import_set_extents(values, 2, 1), 1);
    ASSERT_EQ(d->column_width_count, static_cast<int16_t>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); i++) {
      EXPECT_EQ(d->column_widths[i].last, c.expected[i].last) << i;
      EXPECT_EQ(d->column_widths[i].size, c.expected[i].size) << i;
    }
    // Frees the document so that the next case can create "Book" afresh.
    doc_free(d, 1);
  }
}

TEST_F(WorksheetWindowTest, ImportedHeightsCloseWithTheDefaultHeight) {
  WorksheetDocument *d = new_document("Book");
  current_document = d;
  const int32_t values[] = {300, 300, 300, 300};
  ASSERT_EQ(import_set_extents(values, 3, 0), 1);
  // Four equal heights collapse into one run ending at row 3, between the leading entry and the
  // closing run, which makes three.
  ASSERT_EQ(d->row_height_count, 3);
  EXPECT_EQ(d->row_heights[1].last, 3);
  // For a 12-point default font this is 12 * 20 + 40 = 280.
  EXPECT_EQ(d->row_heights[2].size, app_default_font_points * 20 + 40);
  // 0x7fff is the index the closing run ends on, so it is refused as a last row.
  EXPECT_EQ(import_set_extents(values, 0x7fff, 0), 0);
}

}  // namespace

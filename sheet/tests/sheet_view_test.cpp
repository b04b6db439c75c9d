// The views a document keeps: linked most recent first, taken out one by
// one, and left without their document when it is freed.
#include "sheet/sheet_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/tests/pstr_util.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

namespace {

std::vector<const SheetView *> listed(const WorksheetDocument *document) {
  std::vector<const SheetView *> views;
  for (const SheetView *v = document->views; v != nullptr; v = v->next) views.push_back(v);
  return views;
}

TEST(SheetViewTest, TheDocumentListsItsViewsMostRecentFirst) {
  WorksheetDocument document{};
  SheetView first{}, second{}, third{};
  sheet_view_link(&first, &document);
  sheet_view_link(&second, &document);
  sheet_view_link(&third, &document);
  EXPECT_EQ(listed(&document), (std::vector<const SheetView *>{&third, &second, &first}));
  EXPECT_EQ(second.document, &document);

  sheet_view_unlink(&second);
  EXPECT_EQ(listed(&document), (std::vector<const SheetView *>{&third, &first}));
  EXPECT_EQ(second.document, nullptr);
  sheet_view_unlink(&second);  // a view on no document: nothing happens
  sheet_view_unlink(&third);
  sheet_view_unlink(&first);
  EXPECT_EQ(document.views, nullptr);
}

// A window finds its view among its document's; the current view goes
// with the view taken out of the list, the current window stays.
TEST(SheetViewTest, AWindowFindsItsViewAndAnUnlinkedViewStopsBeingCurrent) {
  WorksheetDocument document{};
  WindowRecord *const windows[2] = {reinterpret_cast<WindowRecord *>(0x10),
                                    reinterpret_cast<WindowRecord *>(0x20)};
  SheetView first{}, second{};
  first.window = windows[0];
  second.window = windows[1];
  sheet_view_link(&first, &document);
  sheet_view_link(&second, &document);
  EXPECT_EQ(sheet_view_of_window(&document, windows[0]), &first);
  EXPECT_EQ(sheet_view_of_window(&document, windows[1]), &second);
  EXPECT_EQ(sheet_view_of_window(&document, nullptr), nullptr);
  EXPECT_EQ(sheet_view_of_window(nullptr, windows[0]), nullptr);

  CurrentViewGuard saved;
  sheet_set_current(windows[1], &second);
  sheet_view_unlink(&second);
  EXPECT_EQ(current_view, nullptr);
  EXPECT_EQ(current_sheet_window, windows[1]);
  EXPECT_EQ(sheet_view_of_window(&document, windows[1]), nullptr);
  sheet_view_unlink(&first);
}

// The sheets' template the test's document may take, as the first one
// made, is put back for the tests that follow.
class SheetViewFreeTest : public BuiltCommandsTest {
 protected:
  void TearDown() override {
    sheet_template = saved_template_;
    sheet_template_pending = saved_template_pending_;
  }

  const SheetRecord saved_template_ = sheet_template;
  const int saved_template_pending_ = sheet_template_pending;
};

TEST_F(SheetViewFreeTest, AFreedDocumentLeavesItsViewsWithoutIt) {
  WorksheetDocument *document = nullptr;
  ASSERT_EQ(doc_new_registered(pstr_temp("Book"), 1, &document, 0, 0, 1), 1);
  SheetView first{}, second{};
  sheet_view_link(&first, document);
  sheet_view_link(&second, document);
  doc_free(document, 1);
  for (const SheetView *v : {&first, &second}) {
    EXPECT_EQ(v->document, nullptr);
    EXPECT_EQ(v->next, nullptr);
  }
  sheet_view_unlink(&first);  // safe once the document is gone
}

// A view of two sheets plus the spare, its pointer at C5.
class SheetViewEntriesTest : public testing::Test {
 protected:
  void SetUp() override {
    view_.view.pointer_row = 4;
    view_.view.pointer_column = 2;
    ASSERT_EQ(sheet_view_grow(&view_, 3), 1);
  }
  void TearDown() override { sheet_view_free_entries(&view_); }

  SheetView view_{};
};

TEST_F(SheetViewEntriesTest, GrownEntriesSelectThePointerCellAndScrollFromTheView) {
  ASSERT_EQ(view_.sheet_view_count, 3);
  for (int position : {0, 1, -1}) {
    const SheetViewState *entry = sheet_view_entry(&view_, position);
    ASSERT_NE(entry, nullptr) << position;
    EXPECT_EQ(entry->selection.kind, SEL_ITEM_CELLS);
    EXPECT_EQ(entry->selection.first_row, 4);
    EXPECT_EQ(entry->selection.last_column, 2);
    EXPECT_EQ(entry->row_scroll, SHEET_VIEW_SCROLL_FROM_VIEW);
  }
  EXPECT_EQ(sheet_view_entry(&view_, -1), &view_.sheet_views[2]);  // the spare is the last
  EXPECT_EQ(sheet_view_entry(&view_, 3), nullptr);
  EXPECT_EQ(sheet_view_grow(&view_, 2), 1);  // never shrinks
  EXPECT_EQ(view_.sheet_view_count, 3);
}

TEST_F(SheetViewEntriesTest, ACopyMovesTheSelectionListItDoesNotShareIt) {
  SheetViewState *source = sheet_view_entry(&view_, 0);
  SelectionItem extra{};
  extra.kind = SEL_ITEM_CELLS;
  ASSERT_EQ(sel_list_add(&source->selection, &extra), 1);
  ASSERT_NE(source->selection.next, nullptr);
  sheet_view_copy_entry(&view_, 0, -1);
  EXPECT_NE(sheet_view_entry(&view_, -1)->selection.next, nullptr);
  EXPECT_EQ(source->selection.next, nullptr);  // one owner: freed once
  sheet_view_copy_entry(&view_, 1, 1);         // onto itself: nothing
}

TEST_F(SheetViewEntriesTest, ANewSheetsEntryTakesItsViewWithThePointerAtA1) {
  SheetRecord record{};
  record.view.first_row = 30;
  record.view.pointer_row = 33;
  sheet_view_init_entry(&view_, 1, &record);
  const SheetViewState *entry = sheet_view_entry(&view_, 1);
  EXPECT_EQ(entry->view.first_row, 30);
  EXPECT_EQ(entry->view.pointer_row, 0);
  EXPECT_EQ(entry->selection.first_row, 0);
  EXPECT_EQ(entry->selection.first_column, 0);
}

}  // namespace

// Asking the windows to paint the repaint bookkeeping: without windows (the
// quiet hooks) an update still empties every document's bookkeeping as the
// windows' update would.
#include <gtest/gtest.h>

#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"

namespace {

class RepaintHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
    doc_->next = doc_list;
    doc_list = doc_;
    repaint_hooks = repaint_quiet_hooks;
  }
  void TearDown() override {
    doc_free(doc_, 1);
    state_.restore();
    screen_updating[0] = saved_updating_[0];
    screen_updating[1] = saved_updating_[1];
    repaint_hooks = saved_hooks_;
  }

  SheetRecord *record() { return sheet_record_of(doc_, doc_->current_sheet); }
  // Queues rows and columns first..first+1 as changed cells.
  void change(int first, uint16_t flags) {
    sheet_invalidate_range(doc_, doc_->current_sheet, first, first + 1, first, first + 1, flags,
                           INVALIDATE_CELL_CHANGE);
  }

  const RepaintHooks saved_hooks_ = repaint_hooks;
  DocumentStateGuard state_;
  WorksheetDocument *doc_ = nullptr;
  const int16_t saved_updating_[2] = {screen_updating[0], screen_updating[1]};
};

TEST_F(RepaintHooksTest, WithoutWindowsAnUpdateEmptiesEveryList) {
  change(0, CHANGE_CELLS);
  change(8, 0);
  ASSERT_NE(record()->repaint.kinds, 0);
  ASSERT_NE(record()->repaint.next, nullptr);
  update_sheet_windows(0);
  EXPECT_EQ(record()->repaint.kinds, 0);
  EXPECT_EQ(record()->repaint.next, nullptr);
  EXPECT_EQ(record()->change_flags, 0);
}

TEST_F(RepaintHooksTest, WithoutWindowsAForcedUpdateClearsTheFlagsKeptWhileUpdatingIsOff) {
  screen_updating[0] = 0;
  change(0, CHANGE_CELLS);
  update_sheet_windows(0);
  EXPECT_EQ(record()->change_flags, CHANGE_CELLS);  // what the next update needs
  force_update_sheet_windows();
  EXPECT_EQ(record()->change_flags, 0);
}

}  // namespace

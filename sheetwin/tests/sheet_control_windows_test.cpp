// A sheet control's drawing operations run in every worksheet window that
// shows its sheet: hosted directly or inside a group, once per window; a
// picker's new choice is drawn in each.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_sheet_link.h"
#include "objects/object_items.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Shared at file level because count_run is passed as a plain function pointer and has nowhere
// else to keep a tally. SetUp zeroes it for each test.
int runs;

int count_run(ControlRecord *, const int32_t *) {
  runs++;
  return 0;
}

// Whether the device was given the window's port.
bool port_set(const WindowRecord *window) {
  // The record keeps growing until it is cleared, so tests clear it right before the step they
  // check. Otherwise calls made while the windows were being set up could satisfy the search.
  for (const DeviceCall &c : recorded_calls)
    if (c.slot == 2 && c.pointer == &window->port) return true;
  return false;
}

int nothing_pending(int32_t, int32_t, int32_t, int32_t) { return 0; }

class SheetControlWindowsTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    lay_out_window();
    // Has to follow the base SetUp, which points update_ops at the fixture's own table. The change
    // therefore goes away when TearDown puts the saved table back.
    update_ops->needs_paint = nothing_pending;
    runs = 0;
  }
  void TearDown() override {
    if (other_ != nullptr) {
      // The item lists are freed while their windows still exist, and the second window is
      // forgotten before the base frees the document both windows show.
      objitem_free_list(other_);
      worksheet_window_forget(other_);
    }
    objitem_free_list(window_);
    SheetWindowTest::TearDown();
  }
  // The same first and last serve rows and columns, so object(type, data, 1, 2) covers rows 1 to 2
  // and columns 1 to 2. Zeroed memory leaves next null, which makes the object a complete list of
  // one.
  DrawObject *object(uint16_t type, void *data, int first, int last) {
    auto *o = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    o->type = type;
    o->data = data;
    o->first_row = o->first_column = static_cast<int16_t>(first);
    o->last_row = o->last_column = static_cast<int16_t>(last);
    o->fractions[0] = o->fractions[1] = o->fractions[2] = o->fractions[3] = 1;
    return o;
  }
  // Items are built for the current window, which therefore has to be switched first. The window
  // stays current afterwards, so tests with two windows show window_ last.
  void show_in(WindowRecord *window) {
    sheetwin_make_current(window);
    sheetwin_build_object_items();
  }

  WindowRecord *other_ = nullptr;
};

TEST_F(SheetControlWindowsTest, AButtonRunsInEveryWindowShowingIt) {
  ControlRecord *button = create_push_button(nullptr);
  ASSERT_NE(button, nullptr);
  doc_->sheets[0].objects = object(OBJECT_CONTROL_HOST, button, 1, 2);
  other_ = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other_, nullptr);
  // Set by hand, as the base fixture does for window_, so that both windows count as realized.
  other_->flags |= WIN_REALIZED;
  show_in(other_);
  show_in(window_);
  recorded_calls.clear();
  EXPECT_EQ(sheetctl_run_in_windows(count_run, button), 1);
  // One run for each of the two windows. The check of current_sheet_window below shows that the
  // walk puts the current window back.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(port_set(other_));
  EXPECT_EQ(current_sheet_window, window_);
}

TEST_F(SheetControlWindowsTest, AControlInAGroupIsFoundThroughItsMembers) {
  ControlRecord *button = create_push_button(nullptr);
  ASSERT_NE(button, nullptr);
  DrawObject *host = object(OBJECT_CONTROL_HOST, button, 0, 16383);
  // The group's data points to its member, so the sheet's list holds only the group and the button
  // is reached one level down.
  DrawObject *group = object(OBJECT_GROUP, host, 1, 3);
  doc_->sheets[0].objects = group;
  show_in(window_);
  // No object hosts this button, so no window shows it and the call returns 0. The later count of
  // 1 also proves it was never run. The test destroys it, since the sheet does not hold it.
  ControlRecord *stranger = create_push_button(nullptr);
  EXPECT_EQ(sheetctl_run_in_windows(count_run, stranger), 0);
  EXPECT_EQ(sheetctl_run_in_windows(count_run, button), 1);
  EXPECT_EQ(runs, 1);
  ctl_destroy(nullptr, &stranger);
}

TEST_F(SheetControlWindowsTest, ASheetPickerDrawsItsNewChoiceInEveryWindow) {
  ControlRecord *picker = create_pattern_picker(0, nullptr);
  ASSERT_NE(picker, nullptr);
  doc_->sheets[0].objects = object(OBJECT_CONTROL_HOST, picker, 1, 2);
  other_ = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other_, nullptr);
  other_->flags |= WIN_REALIZED;
  show_in(other_);
  show_in(window_);
  ctl_set_bounds(picker, 0, 0, 30, 130);  // where the press finds it
  int32_t cell[4];
  // Asked for after the bounds are set, because the item's rectangle is laid out within them. The
  // press then lands in the middle of item 1.
  ASSERT_EQ(ctl_item_rect(picker, 1, cell), 1);
  recorded_calls.clear();
  // The picker gets the window walk as its way to draw, which is why a single press has to reach
  // both ports.
  gridpicker_press(picker, (cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2, 0,
                   sheetctl_run_in_windows);
  EXPECT_EQ(ctl_current_item(picker), 1);
  EXPECT_TRUE(port_set(other_));
  EXPECT_TRUE(port_set(window_));
}

}  // namespace

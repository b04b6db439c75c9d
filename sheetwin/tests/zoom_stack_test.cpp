// Brackets at 100 percent around a worksheet window's work: nesting, the
// conditional push while another text is edited, and the guards at both
// ends of the stack.
#include "sheetwin/zoom_stack.h"

#include <gtest/gtest.h>

#include "graphics/port.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

// Starts at 150 percent, so that a switch to 100 shows, and compares the port's zoom with the
// depth kept in the window's tail. Each push saves the zoom it finds and its pop restores it.
// Pushes and pops must therefore pair up, even where a push changed nothing or was refused.
class ZoomStackTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    port_set_zoom(150);
  }
  int16_t zoom() const { return current_port->zoom_percent; }
  uint16_t depth() const { return tail_->zoom_stack.depth; }
};

TEST_F(ZoomStackTest, NestedBracketsRestoreTheOuterZoom) {
  ASSERT_EQ(zoom_push_actual_size(window_), 1);
  EXPECT_EQ(zoom(), 100);
  ASSERT_EQ(zoom_push_actual_size(window_), 1);
  EXPECT_EQ(tail_->zoom_stack.entries[1], 100) << "the inner push saves 100";
  zoom_pop(window_);
  EXPECT_EQ(zoom(), 100);
  zoom_pop(window_);
  EXPECT_EQ(zoom(), 150);
  EXPECT_EQ(depth(), 0);
}

TEST_F(ZoomStackTest, TheConditionalPushSwitchesOnlyForTheEntryLine) {
  int not_a_control = 0;
  ControlRecord *saved = tail_->entry.active_text;
  // Only the address matters: it is neither null nor the entry line, and it must not be
  // dereferenced, since an int lies behind it.
  tail_->entry.active_text = reinterpret_cast<ControlRecord *>(&not_a_control);
  ASSERT_EQ(zoom_push_actual_size_if_entry(window_), 1);
  EXPECT_EQ(zoom(), 150) << "another text field is edited";
  // The push left the zoom at 150 but still returned 1, so it needs its pop like any other.
  zoom_pop(window_);
  EXPECT_EQ(zoom(), 150);
  if (tail_->entry.edit_line != nullptr) {
    tail_->entry.active_text = tail_->entry.edit_line;
    ASSERT_EQ(zoom_push_actual_size_if_entry(window_), 1);
    EXPECT_EQ(zoom(), 100);
    zoom_pop(window_);
    EXPECT_EQ(zoom(), 150);
  }
  tail_->entry.active_text = saved;
  EXPECT_EQ(depth(), 0);
}

TEST_F(ZoomStackTest, ATenthPushIsRefusedAndAPopWithoutPushIgnored) {
  zoom_pop(window_);
  EXPECT_EQ(zoom(), 150);
  EXPECT_EQ(depth(), 0);
  for (int i = 0; i < ZOOM_STACK_MAX; i++) ASSERT_EQ(zoom_push_actual_size(window_), 1) << i;
  port_set_zoom(120);  // work inside the ninth bracket changed it
  EXPECT_EQ(zoom_push_actual_size(window_), 0);
  EXPECT_EQ(zoom(), 120) << "a refused push leaves the zoom alone";
  // Callers pop after a refused push too. If this pop took an entry, the nine real brackets would
  // be one pop short and end at the wrong zoom.
  zoom_pop(window_);
  EXPECT_EQ(zoom(), 120) << "the refused push's pop does nothing";
  EXPECT_EQ(depth(), ZOOM_STACK_MAX);
  for (int i = 0; i < ZOOM_STACK_MAX; i++) zoom_pop(window_);
  EXPECT_EQ(zoom(), 150);
  EXPECT_EQ(depth(), 0);
}

}  // namespace

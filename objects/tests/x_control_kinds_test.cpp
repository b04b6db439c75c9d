// Push buttons, check boxes, radio buttons, a pattern picker and a scroll
// bar in a dialog window on the tests' X server, pressed and dragged as a
// user does it with XTest: what each shows while the pointer moves, what
// it keeps on release, and what the idle tick's repeat reports do while
// the button is held.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>

#include <functional>
#include <initializer_list>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/scrollbar.h"
#include "objects/tests/dialog_x_fixture.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/idle_tick.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"
#include "testsupport/xvfb_fixture.h"

namespace {
constexpr unsigned long kApartMs = 400;  // past the multi-click time

class ControlKindsX : public DialogXSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server with XTest and mwm for the test";
    modal_window = nullptr;
    window_options = WINOPT_DIALOGS_MAY_CLOSE;
    const int32_t rect[4] = {1440, 1440, 1440 + 4320, 1440 + 5760};
    ASSERT_EQ(dialog_define(nullptr, rect, WINDOW_KIND_MODELESS_DIALOG), 1);
    window_ = find_window(WIN_SELECT_DEFINING);
    ASSERT_NE(window_, nullptr);
    LenString label[256];
    button_ = place(create_push_button(c_to_pstr("Press", label)), {144, 144, 720, 2160});
    checks_ = place(create_check_group(), {1008, 144, 1872, 2880}, {"Bold", "Italic"});
    radios_ = place(create_radio_group(), {2160, 144, 4032, 2880}, {"One", "Two", "Three"});
    patterns_ = place(create_pattern_picker(0, nullptr), {4176, 144, 4776, 2744});
    bar_ = place(create_scroll_bar(nullptr), {144, 3200, 2880, 3488});
    const double values[6] = {0, 0, 100, 2, 10, 100};  // value, limits, steps, range
    for (int i = 0; i < 6; i++) bar_->reals[i] = values[i];
    checks_->items[0].flags = ITEM_THREE_STATE;
    ASSERT_EQ(open_window(window_), 1);
    ASSERT_TRUE(run_until([&] { return viewable(window_->port.drawable); }, kXWaitMs));
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  void TearDown() override {
    if (window_ != nullptr && is_window_of_type(window_, -1)) close_window(window_, 0);
    x_drain(kXWaitMs);
    window_options = 0xb000;
  }

  ControlRecord *place(ControlRecord *control, std::initializer_list<int32_t> twips,
                       std::initializer_list<const char *> items = {}) {
    EXPECT_NE(control, nullptr);
    for (const char *item : items) {
      LenString p[256];
      EXPECT_EQ(ctl_add_item(control, c_to_pstr(item, p), ITEM_GROWTH), 1);
    }
    const int32_t *t = twips.begin();
    const int32_t rect[4] = {t[0], t[1], t[2], t[3]};
    EXPECT_EQ(ctl_add(window_, control, rect), 1);
    return control;
  }
  // The centre of the control, or of its item, in the window.
  void centre(const ControlRecord *control, int item, int *x, int *y) {
    int32_t r[4] = {};
    ASSERT_EQ(ctl_node_rect(window_, control, r), 1);
    if (item >= 0) {
      const int32_t *i = control->items[item].rect;
      *x = r[1] + (i[1] + i[3]) / 2, *y = r[0] + (i[0] + i[2]) / 2;
    } else {
      *x = (r[1] + r[3]) / 2, *y = (r[0] + r[2]) / 2;
    }
  }
  void move(int x, int y) {
    xtest_move(display_, window_->port.drawable, x, y);
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  void button(bool down) {
    xtest_button(display_, Button1, down, down ? kApartMs : 0);
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  bool eventually(const std::function<bool()> &condition) { return run_until(condition, kXWaitMs); }

  WindowRecord *window_ = nullptr;
  ControlRecord *button_ = nullptr, *checks_ = nullptr, *radios_ = nullptr, *patterns_ = nullptr,
                *bar_ = nullptr;
};

TEST_F(ControlKindsX, EveryControlDrawsOverTheWindow) {
  XPixels corner;
  ASSERT_TRUE(x_read_pixels(display_, window_->port.drawable, 0, 0, 2, 2, &corner));
  const uint32_t background = corner.at(1, 1);
  for (const ControlRecord *control : {button_, checks_, radios_}) {
    int32_t r[4] = {};
    ASSERT_EQ(ctl_node_rect(window_, control, r), 1);
    XPixels p;
    ASSERT_TRUE(x_read_pixels(display_, window_->port.drawable, r[1], r[0], r[3] - r[1] + 1,
                              r[2] - r[0] + 1, &p));
    int ink = 0;
    for (uint32_t pixel : p.rgb) ink += pixel != background;
    EXPECT_GT(ink, 20) << static_cast<int>(control->type);
  }
}

TEST_F(ControlKindsX, PushButtonDraggedOutAndBackShowsPressedAgain) {
  int x, y;
  centre(button_, -1, &x, &y);
  move(x, y);
  button(true);
  EXPECT_TRUE(eventually([&] { return button_->tail[0] == 1; }));
  move(x, y + 200);
  EXPECT_TRUE(eventually([&] { return button_->tail[0] == 0; }));
  move(x, y);
  EXPECT_TRUE(eventually([&] { return button_->tail[0] == 1; }));
  button(false);
  EXPECT_TRUE(eventually([&] { return button_->tail[0] == 0; }));
}

TEST_F(ControlKindsX, ThreeStateCheckBoxCyclesOffMixedOnOff) {
  int x, y;
  centre(checks_, 0, &x, &y);
  for (int state : {int{ITEM_MIXED}, int{ITEM_ON}, 0}) {
    xtest_click(display_, window_->port.drawable, x, y, 1, 0, kApartMs);
    EXPECT_TRUE(eventually([&] {
      return (checks_->items[0].flags & (ITEM_ON | ITEM_MIXED)) == state;
    })) << state;
  }
}

TEST_F(ControlKindsX, DraggingAcrossRadiosSelectsEachAndLeavingRestores) {
  radio_select(radios_, 1, window_->controls.draw_hook);
  int x[3], y[3];
  for (int i = 0; i < 3; i++) centre(radios_, i, &x[i], &y[i]);
  move(x[0], y[0]);
  button(true);
  for (int i : {0, 1, 2}) {
    move(x[i], y[i]);
    EXPECT_TRUE(eventually([&] { return ctl_current_item(radios_) == i; })) << i;
  }
  int32_t r[4] = {};
  ASSERT_EQ(ctl_node_rect(window_, radios_, r), 1);
  move(r[3] + 40, y[2]);  // right of the group, still in the window
  EXPECT_TRUE(eventually([&] { return ctl_current_item(radios_) == 1; }));
  button(false);
  EXPECT_EQ(ctl_current_item(radios_), 1);
  EXPECT_EQ(radios_->items[1].flags & ITEM_ON, ITEM_ON);
}

TEST_F(ControlKindsX, DraggingAPatternPickerOffItsCellsReturnsToThePressTimeChoice) {
  ctl_set_current_item(patterns_, 3);
  int32_t node[4] = {}, cell[2][4] = {};
  ASSERT_EQ(ctl_node_rect(window_, patterns_, node), 1);
  ASSERT_EQ(ctl_item_rect(patterns_, 5, cell[0]), 1);
  ASSERT_EQ(ctl_item_rect(patterns_, 20, cell[1]), 1);
  auto at = [&](const int32_t *r, int *x, int *y) {
    *x = node[1] + (r[1] + r[3]) / 2, *y = node[0] + (r[0] + r[2]) / 2;
  };
  int x, y;
  at(cell[0], &x, &y);
  move(x, y);
  button(true);
  EXPECT_TRUE(eventually([&] { return ctl_current_item(patterns_) == 5; }));
  at(cell[1], &x, &y);
  move(x, y);
  EXPECT_TRUE(eventually([&] { return ctl_current_item(patterns_) == 20; }));
  move(node[3] + 40, y);  // right of the picker, still in the window
  EXPECT_TRUE(eventually([&] { return ctl_current_item(patterns_) == 3; }));
  button(false);
  EXPECT_EQ(ctl_current_item(patterns_), 3);
}

// The idle tick is called here by hand, one repeat report a call, with
// its timer disarmed so that no report comes between.
TEST_F(ControlKindsX, AHeldArrowStepsOnEachRepeatReport) {
  int32_t node[4] = {};
  ASSERT_EQ(ctl_node_rect(window_, bar_, node), 1);
  int32_t down[4] = {};
  ASSERT_EQ(ctl_part_rect(bar_, PART_ARROW_AHEAD, down), 1);
  const int x = node[1] + (down[1] + down[3]) / 2, y = node[0] + (down[0] + down[2]) / 2;
  move(x, y);
  button(true);
  disarm_idle_timer();
  ASSERT_TRUE(eventually([&] { return (bar_->tail_byte & SCROLLBAR_SECOND_ARROW) != 0; }));
  disarm_idle_timer();
  // What the last step drew is handled first: a tick that finds events
  // waiting leaves them to the loop and reports nothing.
  auto tick = [] {
    ASSERT_TRUE(x_drain(kXWaitMs));
    disarm_idle_timer();
    idle_tick(nullptr, nullptr);
    disarm_idle_timer();
  };
  // The first reports after a press are held back; then every one steps.
  const double pressed = bar_->reals[0];
  EXPECT_EQ(pressed, 2);
  for (int i = 0; i < 6 && bar_->reals[0] == pressed; i++) tick();
  ASSERT_EQ(bar_->reals[0], pressed + 2) << "no repeat report stepped";
  for (double want : {pressed + 4, pressed + 6, pressed + 8}) {
    tick();
    EXPECT_EQ(bar_->reals[0], want);
  }
  button(false);
  EXPECT_TRUE(eventually([&] { return (bar_->tail_byte & SCROLLBAR_SECOND_ARROW) == 0; }));
  const double released = bar_->reals[0];
  tick();
  EXPECT_EQ(bar_->reals[0], released) << "a tick after the release stepped";
}

}  // namespace

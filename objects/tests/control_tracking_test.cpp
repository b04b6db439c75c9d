// Tracking the pointer over push buttons, check-box and radio-button
// groups and popup buttons: what each shows while pressed, dragged out
// and back, and released.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "testsupport/recording_device.h"

namespace {

// Feeds made-up pointer positions straight to the press, motion and release handlers of the
// button-like controls, then reads the outcome from item flags, tail fields and the count of
// redraws. The fixture puts the recording device in the screen slot with fixed text measures, so
// layouts come out the same on each run. A control group is built, given bounds and laid out
// before its item rectangles are turned into pointer positions. Handlers redraw through the
// notifier, which adds to a shared counter that SetUp zeroes, and some tests zero it again or pass
// no notifier to leave a step uncounted.
int redraws;

// The notifier: counts the redraws and runs them.
int counting_notifier(ControlDrawFn draw, ControlRecord *control) {
  // A handler that finds nothing to change does not call the notifier, so an unchanged count shows
  // that a step was ignored.
  redraws++;
  return draw(control, control->content_rect);
}

class ControlTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is a copy of the whole table, not a pointer to it, because the install below overwrites
    // the slot in place.
    saved_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_SCREEN);
    // Text widths feed the item layout, so both measures are fixed before a test builds its
    // controls.
    recording_metric = 10;
    recording_char_width = 6;
    redraws = 0;
  }
  void TearDown() override {
    // The loop variable is a reference, so ctl_destroy gets the address of the vector's own
    // element. The controls go while the recording device is still installed.
    for (ControlRecord *&c : made_) ctl_destroy(nullptr, &c);
    device_tables[DEVICE_SCREEN] = saved_;
    // The screen is selected again after its table has been put back, not before.
    dev_select(DEVICE_SCREEN);
    recording_char_width = 0;
    recorded_calls.clear();
  }
  ControlRecord *group(ControlRecord *c, std::initializer_list<const char *> labels) {
    // The control is registered before its items are added, so TearDown destroys it even when
    // adding an item fails the test.
    made_.push_back(c);
    for (const char *l : labels) {
      LenString p[256];
      EXPECT_EQ(ctl_add_item(c, c_to_pstr(l, p), ITEM_GROWTH), 1);
    }
    // Bounds run top, left, bottom, right, so the group is 200 high and 60 wide.
    ctl_set_bounds(c, 0, 0, 200, 60);  // one column
    // Layout comes after the items and the bounds, since it places the former within the latter;
    // centre() then reads the resulting rectangles.
    ctl_layout_button_items(c);
    return c;
  }
  // The centre of item i.
  static void centre(const ControlRecord *c, int i, int32_t *v, int32_t *h) {
    // The rectangle is top, left, bottom, right: {0, 0, 20, 60} gives v = 10 and h = 30.
    const int32_t *r = c->items[i].rect;
    *v = (r[0] + r[2]) / 2, *h = (r[1] + r[3]) / 2;
  }

  DeviceOps saved_{};
  std::vector<ControlRecord *> made_;
};

// tail[0] is 1 while the button shows as pressed. With bounds 10, 10, 40, 110, the point 20, 50 is
// on the face and 200, 50 is below it.
TEST_F(ControlTrackingTest, PushButtonShowsPressedOnlyOverItsFace) {
  ControlRecord *button = create_push_button(nullptr);
  made_.push_back(button);
  ctl_set_bounds(button, 10, 10, 40, 110);
  button_press(button, 20, 50, 0x40, counting_notifier);
  EXPECT_EQ(button->tail[0], 1);
  button_motion(button, 200, 50, 0x40, counting_notifier);  // out
  EXPECT_EQ(button->tail[0], 0);
  // This is the same point as the next call with the 0x20 bit added. Such a motion is ignored, so
  // the button stays unpressed until the plain 0x40 motion arrives.
  button_motion(button, 20, 50, 0x60, counting_notifier);  // back, on a repeat tick
  EXPECT_EQ(button->tail[0], 0);
  button_motion(button, 20, 50, 0x40, counting_notifier);  // back
  EXPECT_EQ(button->tail[0], 1);
  button_release(button, 20, 50, 0x50, counting_notifier);
  EXPECT_EQ(button->tail[0], 0);
  // The four are press, out, back and release, one for each change of tail[0]; the 0x60 motion
  // adds none.
  EXPECT_EQ(redraws, 4);
}

TEST_F(ControlTrackingTest, ThreeStateCheckBoxCyclesOffMixedOnOff) {
  ControlRecord *checks = group(create_check_group(), {"Bold"});
  // Plain assignment drops the other flags, so the cycle starts from off.
  checks->items[0].flags = ITEM_THREE_STATE;
  int32_t v, h;
  centre(checks, 0, &v, &h);
  const uint16_t expected[] = {ITEM_MIXED, ITEM_ON, 0};
  for (uint16_t state : expected) {
    checkgroup_press(checks, v, h, 0x40, counting_notifier);
    checkgroup_release(checks, v, h, 0x50, counting_notifier);
    // The mask leaves out ITEM_THREE_STATE, which is not part of the shown state.
    EXPECT_EQ(checks->items[0].flags & (ITEM_ON | ITEM_MIXED), state);
  }
  EXPECT_EQ(checks->tail[2], -1);  // no pressed item after the release
}

// Without ITEM_THREE_STATE the box goes straight from off to on. The new state is shown from the
// press onwards, and leaving the item takes it back.
TEST_F(ControlTrackingTest, CheckBoxShowsItsNextStateOnlyWhileThePointerIsOnIt) {
  ControlRecord *checks = group(create_check_group(), {"Bold"});
  int32_t v, h;
  centre(checks, 0, &v, &h);
  checkgroup_press(checks, v, h, 0x40, counting_notifier);
  EXPECT_EQ(checks->items[0].flags, ITEM_ON);
  checkgroup_motion(checks, 500, 500, 0x40, counting_notifier);
  EXPECT_EQ(checks->items[0].flags, 0);
  checkgroup_motion(checks, v, h, 0x40, counting_notifier);
  EXPECT_EQ(checks->items[0].flags, ITEM_ON);
  // Releasing away from the item cancels the click: the box keeps the off state it had before the
  // press.
  checkgroup_release(checks, 500, 500, 0x50, counting_notifier);
  EXPECT_EQ(checks->items[0].flags, 0);
  redraws = 0;
  checkgroup_set_item_state(checks, 0, counting_notifier, 0);  // already off
  EXPECT_EQ(redraws, 0);
}

TEST_F(ControlTrackingTest, DraggingAcrossARadioGroupAndLeavingIt) {
  ControlRecord *radios = group(create_radio_group(), {"One", "Two", "Three"});
  // Item 1 is the choice before tracking starts, and the one that must return when the pointer
  // leaves. The null notifier keeps this step out of the count.
  radio_select(radios, 1, nullptr);
  int32_t v[3], h[3];
  for (int i = 0; i < 3; i++) centre(radios, i, &v[i], &h[i]);
  ASSERT_LT(v[0], v[1]);  // one column, top to bottom
  radio_press(radios, v[0], h[0], 0x40, counting_notifier);
  EXPECT_EQ(ctl_current_item(radios), 0);
  radio_motion(radios, v[2], h[2], 0x40, counting_notifier);
  EXPECT_EQ(ctl_current_item(radios), 2);
  EXPECT_EQ(radios->items[2].flags & ITEM_ON, ITEM_ON);
  EXPECT_EQ(radios->items[0].flags & ITEM_ON, 0);
  radio_motion(radios, 500, 500, 0x40, counting_notifier);  // outside the group
  // The choice goes back to item 1 from before the press, not to item 2, the last one dragged
  // over.
  EXPECT_EQ(ctl_current_item(radios), 1);
  radio_release(radios, 500, 500, 0x50, counting_notifier);
  EXPECT_EQ(ctl_current_item(radios), 1);
  EXPECT_EQ(radios->items[1].flags & ITEM_ON, ITEM_ON);
}

TEST_F(ControlTrackingTest, RadioSelectByProgram) {
  ControlRecord *radios = group(create_radio_group(), {"One", "Two"});
  // The selection is held twice, as the item's flag and as the index in tail[0], so both are
  // cleared to get a group with no choice.
  radios->items[0].flags = 0;  // no selection
  radios->tail[0] = -1;
  radio_select(radios, -1, counting_notifier);  // must keep one: item 0
  EXPECT_EQ(ctl_current_item(radios), 0);
  EXPECT_EQ(redraws, 1);
  radio_select(radios, -1, counting_notifier);  // has one: nothing
  radio_select(radios, 5, counting_notifier);   // beyond the items: nothing
  EXPECT_EQ(ctl_current_item(radios), 0);
  // The count is still 1 from the first call, so neither of the last two calls redrew.
  EXPECT_EQ(redraws, 1);
  // With this bit set, -1 clears the choice instead of being ignored.
  radios->flags |= 0x80;  // may be empty
  radio_select(radios, -1, counting_notifier);
  EXPECT_EQ(ctl_current_item(radios), -1);
}

TEST_F(ControlTrackingTest, RadioItemsFillColumnsTopToBottom) {
  ControlRecord *radios = group(create_radio_group(), {"a", "b", "c", "d"});
  // The frame moves the items 100 twips in.
  EXPECT_GT(radios->items[0].rect[0], radios->content_rect[0]);
  for (int i = 1; i < 4; i++) {
    const int32_t *prev = radios->items[i - 1].rect, *r = radios->items[i].rect;
    // An item must start lower than the one before it, or further right when a new column begins.
    EXPECT_TRUE(r[0] > prev[0] || r[1] > prev[1]) << i;
    if (r[1] == prev[1]) {
      EXPECT_GT(r[0], prev[0]) << i;
    }
  }
}

// Radio labels are drawn 52 twips after the box while the layout reserves
// 20: the item rectangle reaches past the label, so a press on the
// label's last character still picks its item.
TEST_F(ControlTrackingTest, ARadioItemCoversItsWholeLabel) {
  ControlRecord *radios = group(create_radio_group(), {"One", "Twelve"});
  for (int i = 0; i < 2; i++) {
    // Clearing first leaves just this item's calls, so the text call found below belongs to item
    // i.
    recorded_calls.clear();
    radio_draw_item(radios, i);
    const LenString *label = radios->items[i].text;
    const DeviceCall *text = nullptr;
    // The last matching call wins. The pointer refers into recorded_calls, so `end` is worked out
    // before the press, whose redraws can record more calls.
    for (const DeviceCall &c : recorded_calls)
      if (c.slot == 23) text = &c;
    ASSERT_NE(text, nullptr) << i;
    const int32_t *r = radios->items[i].rect;
    const int32_t end = static_cast<int32_t>(text->args[1]) + ctl_text_width(label);
    EXPECT_LE(end, r[3]) << i;
    // `end` is one past the label, so end - 1 is its last pixel. The second pass is the telling
    // one, as the choice must move from item 0 to item 1.
    radio_press(radios, (r[0] + r[2]) / 2, end - 1, 0, counting_notifier);
    radio_release(radios, (r[0] + r[2]) / 2, end - 1, 0, counting_notifier);
    EXPECT_EQ(ctl_current_item(radios), i);
  }
}

TEST_F(ControlTrackingTest, PopupTakesTheChosenItemOnRelease) {
  LenString a[256], b[256];
  LenString *labels[] = {c_to_pstr("Red", a), c_to_pstr("Blue", b)};
  ControlRecord *popup = create_popup_button(labels, 2);
  made_.push_back(popup);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ctl_current_item(popup), 0);
  // tail[3] is set by hand in place of a menu run. Choosing the item that is already current must
  // cause no redraw.
  popup->tail[3] = 0;  // the menu chose the selected item
  popup_release(popup, 0, 0, 0x50, counting_notifier);
  EXPECT_EQ(redraws, 0);
  popup->tail[3] = 1;
  popup_release(popup, 0, 0, 0x50, counting_notifier);
  EXPECT_EQ(ctl_current_item(popup), 1);
  EXPECT_EQ(redraws, 1);
  // The menu's choice is used up by the release, so a later release cannot apply it again.
  EXPECT_EQ(popup->tail[3], -1);
}

}  // namespace

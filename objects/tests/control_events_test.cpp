// Control events raised by mouse and key input: their order, tracking a
// pressed control, the modifier that raises nothing, and the focus.
#include <gtest/gtest.h>

#include <vector>

#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "shell/window_registry.h"

namespace {

// Feeds presses, drags, releases and keys to controls and compares the codes of the events raised.
// The callback appends each code to this global list, so one expected sequence covers the order
// across several calls; it is emptied for each test and wherever earlier events should not count.
// The ControlList carries state between calls: a press stores the control there, and drag and
// release name no control but work on the stored one. Focus is kept in the same list and decides
// where keys go.
std::vector<int> codes;

void record_code(ControlEvent *event) { codes.push_back(event->code); }

class ControlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    codes.clear();
    current_window = nullptr;
    button_ = create_push_button(nullptr);
    ASSERT_NE(button_, nullptr);
    button_->callback = record_code;
  }
  void TearDown() override { ctl_destroy(nullptr, &button_); }
  // Returns 1 if the button took the press. That can differ from whether events were raised: a
  // dimmed button raises one and still gives 0.
  int press(int32_t v, int32_t h, int modifiers) {
    return ctl_mouse_press(&list_, button_, rect_, v, h, modifiers);
  }

  ControlList list_{};
  ControlRecord *button_ = nullptr;
  const int32_t rect_[4] = {10, 10, 30, 110};
};

// Bit 0x04 marks the second click. The first click gives 28, 0, 18, 4, 29; in the second, 19
// stands in place of 0, and 1 comes before 4. tail[0] is 1 while the button is held down.
TEST_F(ControlEventsTest, DoubleClickOnAPushButton) {
  EXPECT_EQ(press(20, 50, 0x40), 1);
  EXPECT_EQ(list_.pressed, button_);
  EXPECT_EQ(button_->tail[0], 1);
  EXPECT_EQ(ctl_mouse_release(&list_, rect_, 20, 50, 0x50), 1);
  EXPECT_EQ(list_.pressed, nullptr);
  EXPECT_EQ(button_->tail[0], 0);
  EXPECT_EQ(press(20, 50, 0x44), 1);
  EXPECT_EQ(ctl_mouse_release(&list_, rect_, 20, 50, 0x54), 1);
  EXPECT_EQ(codes, (std::vector<int>{28, 0, 18, 4, 29, 28, 19, 18, 1, 4, 29}));
}

TEST_F(ControlEventsTest, LeavingAPressedButtonRaisesTwoOnce) {
  press(20, 50, 0x40);
  // Drops the events of the press, so that only those of the drags are compared.
  codes.clear();
  ctl_mouse_drag(&list_, rect_, 20, 60, 0x40);   // inside
  ctl_mouse_drag(&list_, rect_, 200, 60, 0x40);  // leaves
  EXPECT_EQ(button_->tail[0], 0);
  ctl_mouse_drag(&list_, rect_, 210, 60, 0x40);  // still outside: nothing
  ctl_mouse_drag(&list_, rect_, 220, 60, 0x60);
  ctl_mouse_drag(&list_, rect_, 20, 60, 0x60);  // back, on a repeat tick
  // Five reports give three codes: 2 for the move inside, 2 once more for leaving, and a single 3
  // from the two reports with the 0x20 bit.
  EXPECT_EQ(codes, (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(button_->tail[0], 0);  // repeat ticks do not move the look
  // A release outside is no click.
  codes.clear();
  EXPECT_EQ(ctl_mouse_release(&list_, rect_, 200, 60, 0x50), 0);
  // Compared with a release on the button, 4 is absent and the call returns 0, but 18 and 29 are
  // raised all the same.
  EXPECT_EQ(codes, (std::vector<int>{18, 29}));
}

// The window's own clicks (Return on the default button) carry 0x80: the
// press is tracked and counts as a click, but no event is raised.
TEST_F(ControlEventsTest, ModifierEightyRaisesNothing) {
  EXPECT_EQ(press(20, 50, 0xc0), 1);
  EXPECT_EQ(list_.pressed, button_);
  EXPECT_EQ(ctl_mouse_release(&list_, rect_, 20, 50, 0xd0), 1);
  EXPECT_TRUE(codes.empty());
}

// A point outside raises nothing, while a dimmed control under the pointer still raises 28.
// Neither is stored as pressed, so no release can follow from it.
TEST_F(ControlEventsTest, AMissOrAnInactiveControlIsNoPress) {
  EXPECT_EQ(press(200, 50, 0x40), 0);
  EXPECT_TRUE(codes.empty());
  button_->flags |= CONTROL_DIMMED;
  EXPECT_EQ(press(20, 50, 0x40), 0);
  EXPECT_EQ(codes, (std::vector<int>{28}));
  EXPECT_EQ(list_.pressed, nullptr);
}

TEST_F(ControlEventsTest, EventRecordCarriesThePointAndTheRectangle) {
  // Static, so that the lambda can reach it without a capture. The record is copied because it is
  // looked at after the call has ended.
  static ControlEvent seen;
  button_->callback = [](ControlEvent *e) { seen = *e; };
  ctl_set_bounds(button_, 10, 20, 31, 41);
  uint16_t modifiers = 0x8041;
  int16_t extra = 65;
  EXPECT_EQ(ctl_fire_event(14, button_, nullptr, &modifiers, nullptr, &extra), 1);
  // No point was passed, so the centre is used: (10 + 31) / 2 is 20 and (20 + 41) / 2 is 30, both
  // rounded down.
  EXPECT_EQ(seen.point[0], 20);  // the centre, sums halved
  EXPECT_EQ(seen.point[1], 30);
  EXPECT_EQ(seen.modifiers, 0x0041);  // bit 15 cleared on entry
  EXPECT_EQ(seen.extra, 65);
  EXPECT_EQ(seen.code, 14);
  // Bit 15 is cleared in the caller's variable as well, not just in the record: 0x8041 comes back
  // as 0x0041.
  EXPECT_EQ(modifiers, 0x0041);
  EXPECT_EQ(ctl_event_top, nullptr);
}

// A list box can hold the focus, but focus_text is set just for a text box. Asking again for a
// focus already held gives 0, as does asking for a button, and the list box can still give its
// focus up afterwards.
TEST_F(ControlEventsTest, FocusOnAListBoxIsNoTextFocus) {
  ControlRecord *list_box = create_list_box();
  ControlRecord *box = create_text_box(nullptr, nullptr);
  EXPECT_EQ(ctl_set_focus(&list_, list_box, 1), 1);
  EXPECT_EQ(list_.focus, list_box);
  EXPECT_EQ(list_.focus_text, nullptr);
  EXPECT_EQ(ctl_set_focus(&list_, list_box, 1), 0);  // already has it
  EXPECT_EQ(ctl_set_focus(&list_, button_, 1), 0);   // buttons take none
  EXPECT_EQ(ctl_set_focus(&list_, list_box, 0), 1);
  EXPECT_EQ(ctl_set_focus(&list_, box, 1), 1);
  EXPECT_EQ(list_.focus_text, box);
  // Passing the list lets the destroy call clear the focus, which would otherwise point at a freed
  // control.
  ctl_destroy(&list_, &box);
  EXPECT_EQ(list_.focus, nullptr);
  ctl_destroy(nullptr, &list_box);
}

// The box needs the callback set for itself, as SetUp gives it to the button alone. The key raises
// 14. Of the two scroll commands only the one whose last argument is 1 raises 17.
TEST_F(ControlEventsTest, KeysGoToTheFocusedTextBoxOnly) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  box->callback = record_code;
  EXPECT_EQ(ctl_key(&list_, nullptr, 'a', 0), 0);  // no focus
  EXPECT_TRUE(codes.empty());
  ctl_set_focus(&list_, box, 1);
  ctl_key(&list_, nullptr, 'a', 0);
  ctl_scroll_command(&list_, nullptr, 3, 0, 0);  // without firing
  ctl_scroll_command(&list_, nullptr, 3, 0, 1);
  EXPECT_EQ(codes, (std::vector<int>{14, 17}));
  ctl_destroy(&list_, &box);
}

// The flag turns the pickers from 1 to -1, while a check group has no second form and gives 0 with
// or without it.
TEST_F(ControlEventsTest, VariantForms) {
  struct Case {
    ControlRecord *(*make)();
    int plain, variant;
  } cases[] = {
      {[] { return create_check_group(); }, 0, 0},
      {[] { return create_style_picker(0, nullptr); }, 1, -1},
      {[] { return create_size_picker(0); }, 1, -1},
  };
  for (const Case &c : cases) {
    ControlRecord *control = c.make();
    EXPECT_EQ(ctl_variant(control), c.plain);
    control->flags |= CONTROL_VARIANT;
    EXPECT_EQ(ctl_variant(control), c.variant);
    ctl_destroy(nullptr, &control);
  }
}

}  // namespace

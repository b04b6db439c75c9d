// What the control types draw on a recording device: the border lowered
// to a tall title's middle and kept from behind it, the content bounds
// inside frame and title, and the push button's focus frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int32_t INSET = 2;
constexpr int32_t LINE = 10;  // every font metric

int fake_insets(const BorderStyle *, Rect *insets) {
  *insets = Rect{INSET, INSET, INSET, INSET};
  return 1;
}

class ControlFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_SCREEN);
    dev_ops->border_insets = fake_insets;
    recording_metric = LINE;
    recording_char_width = 5;
    recorded_calls.clear();
  }
  void TearDown() override {
    for (ControlRecord *&c : made_) ctl_destroy(nullptr, &c);
    device_tables[DEVICE_SCREEN] = saved_;
    dev_select(DEVICE_SCREEN);
    recording_char_width = 0;
  }
  ControlRecord *keep(ControlRecord *c) {
    made_.push_back(c);
    return c;
  }
  static std::vector<const DeviceCall *> calls_of(int slot) {
    std::vector<const DeviceCall *> out;
    for (const DeviceCall &c : recorded_calls)
      if (c.slot == slot) out.push_back(&c);
    return out;
  }
  // The pens of 1 twip: focus frames.
  static int focus_pens() {
    int n = 0;
    for (const DeviceCall *c : calls_of(4)) n += c->args.size() == 3 && c->args[2] == 1;
    return n;
  }

  DeviceOps saved_{};
  std::vector<ControlRecord *> made_;
};

TEST_F(ControlFramesTest, TallTitleLowersTheBorderToItsMiddle) {
  ControlRecord *group = keep(create_check_group());
  LenString title[256];
  ASSERT_TRUE(pstr_assign(&group->title, c_to_pstr("Options", title)));
  int32_t rect[4] = {0, 0, 100, 200};
  ctl_draw_frame(group, rect);
  // The title is 12 high (line height 10, plus 1, made even): its middle
  // lies below the border's top inset, so the border runs through it.
  std::vector<const DeviceCall *> frames = calls_of(41);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->args[0], 6);
  // The title box is cut out of the clip before the border is drawn.
  auto at = [](int slot) {
    return std::find_if(recorded_calls.begin(), recorded_calls.end(),
                        [slot](const DeviceCall &c) { return c.slot == slot; }) -
           recorded_calls.begin();
  };
  ASSERT_LT(at(27), at(41));
  const DeviceCall *excluded = calls_of(27)[0];
  EXPECT_EQ(excluded->args[0], 0);  // the title box's top: the border's middle less half
  EXPECT_EQ(excluded->args[2], LINE);
  // Inside: below the border's middle, then below the title box.
  EXPECT_EQ(rect[1], INSET);
  EXPECT_GE(rect[0], 6);
}

TEST_F(ControlFramesTest, BoundsLeaveFrameTitleAndSideLabel) {
  ControlRecord *plain = keep(create_check_group());
  plain->flags &= static_cast<uint16_t>(~(CONTROL_TITLE_SHOWN | CONTROL_LABEL_SHOWN));
  dev_ops->border_insets = [](const BorderStyle *, Rect *insets) {
    *insets = Rect{0, 0, 0, 0};
    return 1;
  };
  ctl_set_bounds(plain, 10, 20, 50, 90);
  EXPECT_EQ((std::vector<int32_t>(plain->content_rect, plain->content_rect + 4)),
            (std::vector<int32_t>{10, 20, 50, 90}));
  dev_ops->border_insets = fake_insets;
  ControlRecord *labelled = keep(create_check_group());
  LenString text[256];
  ASSERT_TRUE(pstr_assign(&labelled->title, c_to_pstr("T", text)));
  ASSERT_TRUE(ctl_parse_label_mnemonic(c_to_pstr("Size", text), &labelled->mnemonic_positions[0],
                                       &labelled->mnemonic_chars[0], &labelled->label));
  ctl_set_bounds(labelled, 10, 20, 50, 90);
  // The separator is not loaded here: the side label is 4 characters of 5.
  EXPECT_EQ((std::vector<int32_t>(labelled->content_rect, labelled->content_rect + 4)),
            (std::vector<int32_t>{10 + INSET + 12, 20 + INSET + 20, 50 - INSET, 90 - INSET}));
}

TEST_F(ControlFramesTest, DimmedPushButtonShowsNoFocusFrame) {
  ControlRecord *button = keep(create_push_button(nullptr));
  LenString label[256];
  ASSERT_TRUE(ctl_parse_label_mnemonic(c_to_pstr("OK", label), &button->mnemonic_positions[0],
                                       &button->mnemonic_chars[0], &button->label));
  ctl_set_bounds(button, 0, 0, 30, 100);
  button->active_state = 1;
  ctl_draw_button(button);
  EXPECT_EQ(focus_pens(), 1);
  recorded_calls.clear();
  button->flags |= CONTROL_DIMMED;
  ctl_draw_button(button);
  EXPECT_EQ(focus_pens(), 0);
}

TEST_F(ControlFramesTest, ActiveStateChangesOnlyFromOffOrToOff) {
  ControlRecord *button = keep(create_push_button(nullptr));
  const int32_t rect[4] = {0, 0, 30, 100};
  ctl_set_active_state(button, rect, 1);
  EXPECT_EQ(button->active_state, 1);
  ctl_set_active_state(button, rect, 2);  // already active
  EXPECT_EQ(button->active_state, 1);
  ctl_set_active_state(button, rect, 0);
  recorded_calls.clear();
  ctl_set_active_state(button, rect, 0);  // already off: nothing drawn
  EXPECT_TRUE(recorded_calls.empty());
  button->flags |= CONTROL_DIMMED;
  ctl_set_active_state(button, rect, 1);
  EXPECT_EQ(button->active_state, 0);
}

TEST_F(ControlFramesTest, TurnedStaticTextBreaksToItsHeight) {
  LenString t[256];
  ControlRecord *text = keep(create_static_text(c_to_pstr("aaa bbb", t), nullptr));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->flags & CONTROL_DISABLED, 0);  // takes no input
  struct Case {
    int16_t turned;
    int slot;
    size_t lines;
  } cases[] = {{0, 23, 1}, {1, 13, 2}};  // 35 units wide: fits 195, not 25
  for (const Case &c : cases) {
    text->tail[1] = c.turned;
    ctl_set_bounds(text, 0, 0, 30, 200);
    recorded_calls.clear();
    static_text_draw(text);
    EXPECT_EQ(calls_of(c.slot).size(), c.lines) << c.turned;
  }
}

TEST_F(ControlFramesTest, PopupShowsTheSelectedTextInItsFullForm) {
  LenString a[256], b[256];
  LenString *labels[] = {c_to_pstr("Red", a), c_to_pstr("Blue", b)};
  struct Case {
    int count;
    int16_t placement;
    size_t texts;
  } cases[] = {{0, 0, 0}, {2, 0, 1}, {2, 1, 0}};  // no items; full; compact
  for (const Case &c : cases) {
    ControlRecord *popup = keep(create_popup_button(labels, c.count));
    ASSERT_NE(popup, nullptr);
    popup->tail[1] = c.placement;
    ctl_set_bounds(popup, 0, 0, 40, 200);
    recorded_calls.clear();
    popup_draw(popup);
    EXPECT_EQ(calls_of(23).size(), c.texts) << c.count << " " << c.placement;
    EXPECT_EQ(calls_of(41).size(), 1u);  // the value box's border
    const int32_t *box = popup->part_rects[PART_VALUE];
    if (c.placement == 1) {
      EXPECT_EQ(box[3] - box[1], LINE + 3);  // a square: the line and 40 twips
    }
  }
}

TEST_F(ControlFramesTest, AnActivePickerMarksItsSelectedCell) {
  const int32_t rect[4] = {0, 0, 60, 260};
  ControlRecord *picker = keep(create_pattern_picker(0, rect));
  ctl_set_active_state(picker, rect, 1);
  // A dotted 60-twip outline, then two solid ones, the second inset.
  std::vector<int64_t> pens;
  for (const DeviceCall *c : calls_of(4)) pens.push_back(c->args[2]);
  EXPECT_EQ(pens, (std::vector<int64_t>{60, 5, 5}));
  std::vector<const DeviceCall *> frames = calls_of(31);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2]->args[0], frames[1]->args[0] + 4);  // 60 twips at 96 dpi
}

TEST_F(ControlFramesTest, UndoHooksNeedATextBoxOwningARecord) {
  ControlList list{};
  EXPECT_EQ(ctl_undo(&list), 0);
  list.undo_owner = keep(create_push_button(nullptr));
  list.undo_pending = 1;
  EXPECT_EQ(ctl_undo(&list), 0);
  ctl_release_undo(&list);  // a push button has nothing to release
  EXPECT_EQ(list.undo_owner, made_.back());
  EXPECT_EQ(list.undo_pending, 0);
}

TEST_F(ControlFramesTest, CheckBoxCyclesThroughItsStates) {
  struct Case {
    uint16_t flags, next;
  } cases[] = {{0, ITEM_ON},
               {ITEM_ON, 0},
               {ITEM_THREE_STATE, ITEM_THREE_STATE | ITEM_MIXED},
               {ITEM_THREE_STATE | ITEM_MIXED, ITEM_THREE_STATE | ITEM_ON},
               {ITEM_THREE_STATE | ITEM_ON, ITEM_THREE_STATE}};
  for (const Case &c : cases) EXPECT_EQ(checkbox_next_state(c.flags), c.next) << c.flags;
}

}  // namespace

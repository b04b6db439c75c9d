// The message-box policy: default answers when no box can be shown, the
// button clicked when one is, boxes inside boxes, interrupts, notices,
// the alert switches and the progress box.
#include "shell/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/output_context.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/message_box_motif.h"
#include "shell/notice.h"
#include "shell/progress_box.h"
#include "shell/window_options.h"

namespace {

// The box the fake shows: the button it "clicks", what it was asked and
// what it saw while up.
struct FakeBox {
  int click = 1;
  bool interrupt_while_up = false;
  int nested_set = -1;  // asks a question of this set from inside the box
  int nested_answer = 0;
  std::vector<std::string> texts;
  std::vector<int> sets;
  std::vector<uint16_t> options_while_up;
  std::vector<int16_t> kind_while_up;
};
FakeBox fake;

int fake_box_up(const char *text) {
  fake.texts.push_back(text);
  fake.options_while_up.push_back(window_options);
  fake.kind_while_up.push_back(current_cursor_kind);
  if (fake.nested_set >= 0) fake.nested_answer = win_message_box("again", nullptr, fake.nested_set);
  if (fake.interrupt_while_up) interrupt_flag = 1;
  return fake.click;
}
int fake_message_box(const char *text, const char *, int type) {
  fake.sets.push_back(type);
  return fake_box_up(text);
}
int fake_progress_show(const char *text, const char *) { return fake_box_up(text); }
int hidden;
void fake_progress_hide() { hidden++; }
std::vector<int32_t> updates;
void fake_progress_update(int64_t done, int64_t) { updates.push_back(static_cast<int32_t>(done)); }

int32_t still_clock() { return 0; }
void no_shape(int) {}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeBox{};
    hidden = 0;
    updates.clear();
    box_ops = native_box_ops;
    cursor_ops = {still_clock, no_shape};
    window_options = 0;
    interrupt_flag = 0;
    gfx_context_depth = 0;
    notices_enabled = alerts_enabled = 1;
    box_result = 0;
    current_cursor_kind = CURSOR_NORMAL;
  }
  void TearDown() override {
    box_ops = native_box_ops;
    cursor_ops = system_cursor_ops;
    window_options = 0;
    interrupt_flag = 0;
    gfx_context_depth = 0;
    notices_enabled = alerts_enabled = 1;
    current_cursor_kind = CURSOR_NORMAL;
  }
  void use_fake() {
    box_ops = {fake_message_box, fake_progress_show, fake_progress_update, fake_progress_hide};
  }
};

// Sets 0 to 8 and the answer each gives without a box: as it is, and
// while a script draws into an output context.
const struct {
  int set;
  int answer;
  int answer_drawing;
} kDefaults[] = {
    {0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 2},
    {5, 2, 2}, {6, 2, 1}, {7, 1, 1}, {8, 1, 1},
};

TEST_F(MessageBoxTest, WithoutABoxEachSetGivesItsDefault) {
  for (const auto &c : kDefaults) {
    const int16_t count = box_count;
    EXPECT_EQ(win_message_box("text", nullptr, c.set), c.answer) << c.set;
    EXPECT_EQ(box_last_result(), c.answer) << c.set;
    EXPECT_EQ(box_count, count + 1);
    EXPECT_EQ(window_options & WINDOW_OPTION_BOX_UP, 0);
  }
  gfx_context_depth = 1;
  use_fake();
  for (const auto &c : kDefaults)
    EXPECT_EQ(win_message_box("text", nullptr, c.set), c.answer_drawing) << c.set;
  EXPECT_TRUE(fake.texts.empty());
}

// Before the shell installs its boxes, as in a program without a display,
// no box is made: each set answers its default and the progress box the
// first button.
TEST_F(MessageBoxTest, BeforeStartUpNoBoxIsMade) {
  box_ops = no_box_ops;
  for (const auto &c : kDefaults)
    EXPECT_EQ(win_message_box("text", nullptr, c.set), c.answer) << c.set;
  EXPECT_EQ(win_progress_box("working", nullptr), BOX_ANSWER_FIRST);
  progress_set_value(1, 2);
  progress_close();
  EXPECT_EQ(window_options & WINDOW_OPTION_BOX_UP, 0);
}

TEST_F(MessageBoxTest, WithABoxTheClickedButtonIsTheAnswer) {
  use_fake();
  current_cursor_kind = CURSOR_BUSY;
  for (int click : {1, 2, 3}) {
    fake.click = click;
    EXPECT_EQ(win_message_box("Save?", "Title", MSGBOX_SAVE_DISCARD), click);
    EXPECT_EQ(box_result, click);
  }
  ASSERT_EQ(fake.options_while_up.size(), 3u);
  EXPECT_TRUE(fake.options_while_up[0] & WINDOW_OPTION_BOX_UP);
  EXPECT_EQ(fake.kind_while_up[0], CURSOR_ARROW);
  EXPECT_EQ(window_options & WINDOW_OPTION_BOX_UP, 0);
  // The busy cursor that was up before comes back at once.
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
  EXPECT_EQ(busy_due, BUSY_SHOW_AT_ONCE);
}

TEST_F(MessageBoxTest, AQuestionInsideABoxGetsItsDefaultAtOnce) {
  use_fake();
  fake.nested_set = MSGBOX_RETRY;
  EXPECT_EQ(win_message_box("first", nullptr, MSGBOX_INFO), 1);
  EXPECT_EQ(fake.nested_answer, 2);
  EXPECT_EQ(fake.texts, std::vector<std::string>{"first"});
}

TEST_F(MessageBoxTest, APendingInterruptGivesTheDefaultWithoutABox) {
  use_fake();
  interrupt_flag = 1;
  EXPECT_EQ(win_message_box("Go on?", nullptr, MSGBOX_RETRY), 2);
  EXPECT_TRUE(fake.texts.empty());
}

TEST_F(MessageBoxTest, AnInterruptKeyWhileUpOverridesTheButton) {
  use_fake();
  fake.interrupt_while_up = true;
  fake.click = 1;
  EXPECT_EQ(win_message_box("Sure?", nullptr, MSGBOX_OK_CANCEL_SAFE), 2);
  interrupt_flag = 0;
  fake.click = 3;
  EXPECT_EQ(win_message_box("Note", nullptr, MSGBOX_INFO), 1);
}

TEST_F(MessageBoxTest, NoticesAndAlertsSwitchedOffShowNothing) {
  use_fake();
  notices_enabled = 0;
  box_result = 7;
  EXPECT_EQ(win_notice("note"), 0);
  EXPECT_EQ(box_result, 7);
  alerts_enabled = 0;
  EXPECT_EQ(win_message_box("error", nullptr, MSGBOX_ERROR), 1);
  EXPECT_TRUE(fake.texts.empty());
  notices_enabled = 1;
  EXPECT_EQ(win_notice("note"), 1);
  EXPECT_EQ(fake.sets, std::vector<int>{MSGBOX_NOTICE});
}

TEST_F(MessageBoxTest, TheAlertSwitchesTakeNoBox) {
  use_fake();
  const struct {
    uint8_t byte;
    int16_t notices, alerts;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {3, 1, 0}, {200, 1, 0}, {2, 1, 1}};
  for (const auto &c : cases) {
    const uint8_t command[] = {254, c.byte};
    EXPECT_EQ(alert_command(command), 1);
    EXPECT_EQ(notices_enabled, c.notices) << int(c.byte);
    EXPECT_EQ(alerts_enabled, c.alerts) << int(c.byte);
  }
  EXPECT_TRUE(fake.texts.empty());
  alerts_enabled = 0;
  const uint8_t alert[] = {MSGBOX_ERROR};
  box_result = 0;
  EXPECT_EQ(alert_command(alert), 1);
  EXPECT_EQ(box_result, 1);
}

TEST_F(MessageBoxTest, TheProgressBoxAnswersAndClosesOnlyWhileUp) {
  EXPECT_EQ(win_progress_box("Loading", nullptr), 1);  // no box can be made
  use_fake();
  progress_set_value(5, 10);
  progress_close();
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(hidden, 0);
  fake.click = 1;
  EXPECT_EQ(win_progress_box("Loading", nullptr), 1);
  window_options |= WINDOW_OPTION_BOX_UP;  // as while the box runs
  progress_set_value(5, 10);
  progress_close();
  EXPECT_EQ(updates, std::vector<int32_t>{5});
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(box_result, 2);
  EXPECT_EQ(window_options & WINDOW_OPTION_BOX_UP, 0);
  // A progress request inside a box answers 1 without a box.
  window_options |= WINDOW_OPTION_BOX_UP;
  fake.texts.clear();
  EXPECT_EQ(win_progress_box("Again", nullptr), 1);
  EXPECT_TRUE(fake.texts.empty());
}

}  // namespace

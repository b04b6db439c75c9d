// Window events for scripts, fired for a worksheet window: no script, a
// handler that runs, a key whose value is 0 (cancelled), a kind already
// running, and the kinds held while the window handles a press.
#include "sheetwin/window_events.h"

#include <gtest/gtest.h>

#include "foundation/hooks.h"
#include "graphics/port.h"
#include "script/script_events.h"
#include "sheetwin/pointer.h"
#include "sheetwin/tests/keyptr_fixture.h"

namespace {

using WindowEventsTest = KeyPointerTest;

// Fires events at a worksheet window through script_fire_window_event and checks the result, 1 to
// go on with the default and 0 for a cancelled event, along with the caller's two values. The
// handlers add 1 to Z1 or Z2, read back as number_at(0, 25) and number_at(1, 25), so a count of 0
// shows that no handler ran. Tests that must act inside a running handler let a statement fail and
// do their work from the replaced message box hook.
const char kHandlers[] =
    "ON ENTER\rPUT Z1 + 1 INTO Z1\rEND ENTER\r"
    "ON KEY\rPUT Z2 + 1 INTO Z2\rEND KEY";

TEST_F(WindowEventsTest, WithoutAScriptTheDefaultGoesOnAndThePortStays) {
  Port *before = current_port;
  int16_t first = 3, second = 4;
  const int32_t point[2] = {10, 20};
  EXPECT_EQ(script_fire_window_event(EVENT_CELL_ENTER, window_, nullptr, point, &first, &second),
            1);
  EXPECT_EQ(current_port, before);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 4);
}

TEST_F(WindowEventsTest, AHandlerRunsAndTheValuesComeBack) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  int16_t first = 2, second = 'x';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, window_, nullptr, nullptr, &first, &second), 1);
  EXPECT_EQ(number_at(1, 25), 1);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 'x');
}

TEST_F(WindowEventsTest, AKeyOfZeroCancelsAndLeavesTheCallersValues) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  int16_t first = 2;
  // The null pointer stands for a key of 0: the handler still runs, so Z2 becomes 1, yet the event
  // ends as cancelled.
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, window_, nullptr, nullptr, &first, nullptr), 0);
  EXPECT_EQ(number_at(1, 25), 1);
  EXPECT_EQ(first, 2);
}

// A handler whose statement fails shows an alert; the alert double acts
// for the handler on the event in progress.
const char kFailingKeyHandler[] = "ON KEY\rPUT 1 INTO \"nowhere at all\"\rEND KEY";
// A global, because the message box hook is a bare function pointer without room for a capture;
// the lambdas stored here therefore capture nothing.
void (*handler_action)() = nullptr;
int act_in_handler(const char *, const char *, int) {
  if (handler_action != nullptr) handler_action();
  return 0;
}

class HandlerActionTest : public WindowEventsTest {
 protected:
  void SetUp() override {
    WindowEventsTest::SetUp();
    saved_box_ = foundation_hooks.message_box;
    foundation_hooks.message_box = act_in_handler;
  }
  void TearDown() override {
    foundation_hooks.message_box = saved_box_;
    handler_action = nullptr;
    WindowEventsTest::TearDown();
  }
  decltype(foundation_hooks.message_box) saved_box_ = nullptr;
};

TEST_F(HandlerActionTest, AHandlerChangesTheKeyTheWindowGoesOnWith) {
  ASSERT_NO_FATAL_FAILURE(give_script(kFailingKeyHandler));
  handler_action = [] {
    // The record's modifiers come back in the first value and its extra in the second, so 0 and
    // 'a' become 1 and 'B'.
    script_event_frame->record->modifiers = 1;
    script_event_frame->record->extra = 'B';
  };
  int16_t first = 0, second = 'a';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, window_, nullptr, nullptr, &first, &second), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 'B');
}

TEST_F(HandlerActionTest, ACancelledEventKeepsTheCallersValues) {
  ASSERT_NO_FATAL_FAILURE(give_script(kFailingKeyHandler));
  handler_action = [] {
    script_event_frame->record->extra = 'B';
    // The record already holds 'B' at this point, but a cancelled event copies nothing back.
    event_cancel(EVENT_KEY);
  };
  int16_t first = 0, second = 'a';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, window_, nullptr, nullptr, &first, &second), 0);
  EXPECT_EQ(second, 'a');
}

TEST_F(WindowEventsTest, TheKindRunningNowIsNotFiredAgain) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  EventFrame running{};
  running.kind = EVENT_CELL_ENTER;
  // The frame is a local posing as the event in progress, so the pointer must be cleared before
  // the test returns.
  script_event_frame = &running;
  EXPECT_EQ(script_fire_window_event(EVENT_CELL_ENTER, window_, nullptr, nullptr, nullptr, nullptr),
            1);
  script_event_frame = nullptr;
  EXPECT_EQ(number_at(0, 25), 0);
}

TEST_F(WindowEventsTest, KeysWaitWhileThePressIsHandled) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  mouse_button_down = 1;
  int16_t key = 'a';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, window_, nullptr, nullptr, nullptr, &key), 1);
  EXPECT_EQ(number_at(1, 25), 0);
  // The press holds back the key but not this kind, so Z1 counts 1 while Z2 stays 0.
  EXPECT_EQ(script_fire_window_event(EVENT_CELL_ENTER, window_, nullptr, nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(number_at(0, 25), 1);
}

}  // namespace

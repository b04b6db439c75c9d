// The dialog event record handed to a window's script: the handler's
// changes to the flags and key come back unless it cancels the event.
#include <gtest/gtest.h>

#include <string>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/hooks.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "shell/dialog_handlers.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// What the key handler does to the event in progress (reached through the
// error its script reports).
bool cancel_it;
int handler_runs;

int change_event(const char *, const char *, int) {
  handler_runs++;
  EventRecord *record = script_event_frame->record;
  record->modifiers = 0x0102;
  record->key = 'Z';
  if (cancel_it) event_cancel(EVENT_KEY);
  return 0;
}

class DialogEventTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    debugger_state = 0;
    window_ = win_register(WINDOW_KIND_MODELESS_DIALOG, nullptr);
    ASSERT_NE(window_, nullptr);
    LenString name[PSTR_MAX_LEN + 2];
    window_->script = script_load(
        to_pstr("Dialog", name), SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE,
        "ON KEY\rPUT 1 INTO \"nowhere at all\"\rEND KEY", nullptr, nullptr, 0, 1, nullptr);
    ASSERT_NE(window_->script, nullptr);
    foundation_hooks.message_box = change_event;
    handler_runs = 0;
  }
  void TearDown() override {
    script_release(&window_->script);
    win_unregister(window_);
    DepsTest::TearDown();
  }
  WindowRecord *window_ = nullptr;
};

TEST_F(DialogEventTest, TheHandlersFlagsAndKeyComeBackUnlessCancelled) {
  struct Case {
    bool cancel;
    int result;
    uint16_t flags, key;
  } cases[] = {
      {false, 1, 0x0102, 'Z'},
      {true, 0, 0x0001, 'a'},
  };
  for (const Case &c : cases) {
    cancel_it = c.cancel;
    uint16_t flags = 0x0001;
    uint16_t key = 'a';
    EXPECT_EQ(dialog_fire_event(EVENT_KEY, window_, nullptr, nullptr, &flags, &key), c.result);
    EXPECT_EQ(flags, c.flags) << c.cancel;
    EXPECT_EQ(key, c.key) << c.cancel;
  }
  EXPECT_EQ(handler_runs, 2);
}

}  // namespace

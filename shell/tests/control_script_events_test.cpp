// Control events reaching a control's script: a handler that cancels the
// default action of the release, and a key handler that changes the key.
// The handlers report an error on purpose; the message hook is the
// recording fake that acts on the running event.
#include <gtest/gtest.h>

#include <vector>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "testsupport/control_event_recorder.h"

namespace {

// What the handler does to the running event.
bool cancel_it;
int16_t new_key;
ControlList *destroy_from = nullptr;
std::vector<int> codes;

int act_on_event(const char *, const char *, int) {
  if (script_event_frame == nullptr) return 0;
  ControlEvent *event = script_event_frame->record;
  if (new_key != 0) event->extra = new_key;
  if (cancel_it) event_cancel(event->code);
  if (destroy_from != nullptr) {
    ControlRecord *control = event->control;
    ctl_destroy(destroy_from, &control);
  }
  return 0;
}

void record_code(ControlEvent *event) { codes.push_back(event->code); }

class ControlScriptEventsTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    debugger_state = 0;
    foundation_hooks.message_box = act_on_event;
    cancel_it = false;
    new_key = 0;
    destroy_from = nullptr;
    codes.clear();
  }
  // A control whose script has a handler of the one event, which fails.
  ControlRecord *with_handler(ControlRecord *control, const char *event) {
    std::string text = std::string("ON ") + event + "\rPUT 1 INTO \"nowhere at all\"\rEND " + event;
    LenString name[PSTR_MAX_LEN + 2];
    control->script =
        script_load(to_pstr("Control", name), SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE,
                    text.c_str(), nullptr, nullptr, 0, 1, nullptr);
    EXPECT_NE(control->script, nullptr);
    control->callback = record_code;
    return control;
  }

  ControlList list_{};
  const int32_t rect_[4] = {10, 10, 30, 110};
};

TEST_F(ControlScriptEventsTest, CancellingTheReleaseSuppressesTheClickButNotTheEnd) {
  struct Case {
    bool cancel;
    int inside;
    std::vector<int> codes;
  } cases[] = {
      {false, 1, {28, 19, 18, 1, 4, 29}},
      {true, 0, {28, 19, 18, 29}},
  };
  for (const Case &c : cases) {
    ControlRecord *button = with_handler(create_push_button(nullptr), "RELEASE");
    codes.clear();
    cancel_it = c.cancel;
    ASSERT_EQ(ctl_mouse_press(&list_, button, rect_, 20, 50, 0x44), 1);
    EXPECT_EQ(ctl_mouse_release(&list_, rect_, 20, 50, 0x54), c.inside);
    EXPECT_EQ(codes, c.codes) << c.cancel;
    ctl_destroy(&list_, &button);
  }
}

// The click's handler destroys its control: the release sees the event
// cancelled, reports no click and raises nothing more.
TEST_F(ControlScriptEventsTest, DestroyingTheControlFromItsClickHandler) {
  ControlRecord *button = with_handler(create_push_button(nullptr), "ACTION");
  ASSERT_EQ(ctl_mouse_press(&list_, button, rect_, 20, 50, 0x40), 1);
  destroy_from = &list_;
  EXPECT_EQ(ctl_mouse_release(&list_, rect_, 20, 50, 0x50), 0);
  EXPECT_EQ(codes, (std::vector<int>{28, 0, 18, 4}));
  EXPECT_EQ(ctl_event_top, nullptr);
  EXPECT_EQ(ctl_event_control, nullptr);
  EXPECT_EQ(list_.pressed, nullptr);
}

TEST_F(ControlScriptEventsTest, AKeyHandlerChangesOrKeepsTheKey) {
  struct Case {
    int16_t new_key;
    bool cancel;
    std::vector<int> received;
  } cases[] = {
      {0, false, {'a'}},
      {'Z', false, {'Z'}},
      {'Z', true, {}},  // a cancelled default action: the box gets nothing
  };
  for (const Case &c : cases) {
    ControlInputRecorder recorder;
    ControlRecord *box = with_handler(create_text_box(nullptr, nullptr), "KEY");
    ASSERT_EQ(ctl_set_focus(&list_, box, 1), 1);
    new_key = c.new_key;
    cancel_it = c.cancel;
    ctl_key(&list_, nullptr, 'a', 0);
    std::vector<int> received;
    for (const ControlInputCall &call : control_calls)
      if (call.what == 11) received.push_back(call.value);
    EXPECT_EQ(received, c.received) << c.new_key << c.cancel;
    EXPECT_EQ(codes, std::vector<int>{14});
    codes.clear();
    ctl_destroy(&list_, &box);
    EXPECT_EQ(list_.focus, nullptr);
  }
}

}  // namespace

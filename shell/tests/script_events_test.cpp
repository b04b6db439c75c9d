// Script events: firing a handler by kind, the re-entry guard, the result
// word, the current event's kind, cancelling, and the key built-ins.
#include "script/script_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/arg_encode.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "script/debugger.h"
#include "script/namedset.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "shell/event_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/recording_device.h"

namespace {

// What the message box double saw: the kind of the event in progress at
// each call, and what it does on the first call.
std::vector<int> kinds_seen;
// An action for the next message box, run once. It is a plain function pointer, so a lambda given
// to it cannot capture anything.
void (*on_message_box)() = nullptr;

int note_kind(const char *, const char *, int) {
  kinds_seen.push_back(script_event_kind());
  // The action is cleared before it runs because it may raise another box and enter this function
  // again; left in place, it would start itself over and over. The kind is noted a second time
  // afterwards to show that the outer event is current again.
  if (on_message_box != nullptr) {
    void (*action)() = on_message_box;
    on_message_box = nullptr;
    action();
    kinds_seen.push_back(script_event_kind());
  }
  return 0;
}

// Hands the script to the action in on_message_box, which cannot capture it.
ScriptObject *nested_target;

// Runs compiled scripts against a worksheet document with a registered window. Handlers leave
// their traces in cells, which the tests read back with cell(), while note_kind looks at the event
// state from inside a running handler.
class ScriptEventsTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    kinds_seen.clear();
    on_message_box = nullptr;
  }
  // After the scripts and the window are gone, the event globals must be back at rest: no frame,
  // kind -1, no rectangle and no window. A test that sets script_event_frame by hand therefore has
  // to clear it itself.
  void TearDown() override {
    for (ScriptObject *&s : scripts_) script_release(&s);
    if (window_ != nullptr) win_unregister(window_);
    EXPECT_EQ(script_event_frame, nullptr);
    EXPECT_EQ(script_event_kind(), -1);
    EXPECT_EQ(script_event_rect, nullptr);
    EXPECT_EQ(event_window, nullptr);
    debugger_state = 0;
    tool_sets.current = nullptr;
    DepsTest::TearDown();
  }

  // Compiles the text into a script and keeps it in scripts_, so that TearDown releases it. A
  // failed load is recorded but does not end the test, so callers check the result for null before
  // they use it.
  ScriptObject *load(const std::string &text) {
    LenString buffer[PSTR_MAX_LEN + 2];
    ScriptObject *s =
        script_load(to_pstr("Events", buffer), SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE,
                    text.c_str(), nullptr, nullptr, 0, 1, nullptr);
    EXPECT_NE(s, nullptr) << text;
    if (s != nullptr) scripts_.push_back(s);
    return s;
  }

  // The value starts at 0 and the tests read an untouched cell as 0, so handlers put other numbers
  // to show that they ran.
  double cell(const char *name) {
    RangeRef r = at(doc_, 0, name);
    double value = 0;
    cell_number_value(doc_, 0, r.first_row, r.first_column, &value);
    return value;
  }

  WindowRecord *window_ = nullptr;
  std::vector<ScriptObject *> scripts_;
};

TEST_F(ScriptEventsTest, HandlersRunForTheirKindOnly) {
  // The main code writes A1 and the handler A2, so the two cells tell which part of the script
  // ran.
  ScriptObject *s = load("PUT 1 INTO A1\rON CLICK\rPUT 2 INTO A2\rEND CLICK");
  ASSERT_NE(s, nullptr);
  script_fire_event(s, EVENT_ACTIVATE, nullptr, nullptr);  // no handler
  EXPECT_EQ(cell("A1"), 0);
  EXPECT_EQ(cell("A2"), 0);
  script_fire_event(s, EVENT_CLICK, nullptr, window_);
  EXPECT_EQ(cell("A2"), 2);
  EXPECT_EQ(cell("A1"), 0);
  EXPECT_EQ(script_event_result(), 0);
  // The default action without a handler runs the main code.
  script_fire_event(s, EVENT_DEFAULT_ACTION, nullptr, nullptr);
  EXPECT_EQ(cell("A1"), 1);
  // No script: nothing runs, the result word is cleared.
  script_fire_event(nullptr, EVENT_CLICK, nullptr, nullptr);
  EXPECT_EQ(script_event_result(), 0);
}

TEST_F(ScriptEventsTest, AHandlerThatRunsIsNotEnteredAgain) {
  ScriptObject *s = load("ON CLICK\rPUT 2 INTO A2\rEND CLICK");
  ASSERT_NE(s, nullptr);
  // Setting the flag by hand stands for a handler that is still running. The event is then dropped
  // without an error and with a result of 0. After a real run the flag must be 0 again, or the
  // handler could not run a second time.
  s->event_busy[EVENT_CLICK] = 1;
  script_fire_event(s, EVENT_CLICK, nullptr, nullptr);
  EXPECT_EQ(cell("A2"), 0);
  EXPECT_EQ(script_event_result(), 0);
  s->event_busy[EVENT_CLICK] = 0;
  script_fire_event(s, EVENT_CLICK, nullptr, nullptr);
  EXPECT_EQ(cell("A2"), 2);
  EXPECT_EQ(s->event_busy[EVENT_CLICK], 0);
}

TEST_F(ScriptEventsTest, AKeyEventWhoseKeyIsZeroAsksToCancel) {
  ScriptObject *s = load("ON KEY\rPUT 3 INTO A3\rEND KEY");
  ASSERT_NE(s, nullptr);
  // The handler leaves the key alone, so the result follows from the record: key 65 gives 0 and
  // key 0 gives 1.
  ControlEvent record{};
  record.code = EVENT_KEY;
  record.extra = 65;
  script_fire_event(s, EVENT_KEY, &record, nullptr);
  EXPECT_EQ(script_event_result(), 0);
  record.extra = 0;
  script_fire_event(s, EVENT_KEY, &record, nullptr);
  EXPECT_EQ(script_event_result(), 1);
  EXPECT_EQ(cell("A3"), 3);
}

TEST_F(ScriptEventsTest, TheCurrentKindIsTheInnermostEvents) {
  foundation_hooks.message_box = note_kind;
  // The text is no cell reference, so each PUT fails while its handler runs and raises a message
  // box. That is how note_kind gets control in the middle of an event.
  ScriptObject *s = load(
      "ON CLICK\rPUT 1 INTO \"nowhere at all\"\rEND CLICK\r"
      "ON ACTIVATE\rPUT 1 INTO \"nowhere at all\"\rEND ACTIVATE");
  ASSERT_NE(s, nullptr);
  nested_target = s;
  on_message_box = [] { script_fire_event(nested_target, EVENT_ACTIVATE, nullptr, nullptr); };
  EXPECT_EQ(script_event_kind(), -1);
  script_fire_event(s, EVENT_CLICK, nullptr, nullptr);
  // The box of the click handler notes CLICK and fires the second event, whose own box notes
  // ACTIVATE; back in the first box, CLICK is noted again.
  const std::vector<int> expected = {EVENT_CLICK, EVENT_ACTIVATE, EVENT_CLICK};
  EXPECT_EQ(kinds_seen, expected);
}

TEST_F(ScriptEventsTest, CancellingTheDefaultActionDuringAClickSetsTheResult) {
  foundation_hooks.message_box = note_kind;
  ScriptObject *s = load("ON CLICK\rPUT 1 INTO \"nowhere at all\"\rEND CLICK");
  ASSERT_NE(s, nullptr);
  // The box comes up while the click's frame is current, so the cancel marks that frame, and the
  // mark becomes the result once the handler has ended.
  on_message_box = [] { EXPECT_EQ(event_cancel(EVENT_DEFAULT_ACTION), 1); };
  script_fire_event(s, EVENT_CLICK, nullptr, nullptr);
  EXPECT_EQ(script_event_result(), 1);
}

TEST_F(ScriptEventsTest, CancelRules) {
  // A frame made by hand lets event_cancel be tried without a script. Its record points to its own
  // built event, and it must be taken out of script_event_frame before it goes out of scope.
  EventFrame frame{};
  frame.record = &frame.built;
  script_event_frame = &frame;
  // A click's default action, and the current kind itself.
  frame.kind = EVENT_CLICK;
  EXPECT_EQ(event_cancel(EVENT_DEFAULT_ACTION), 1);
  EXPECT_EQ(frame.cancel, 1);
  // Cleared so that the next check sees the mark of the second call and not that of the first.
  frame.cancel = 0;
  EXPECT_EQ(event_cancel(EVENT_CLICK), 1);
  EXPECT_EQ(frame.cancel, 1);
  // Another kind: error 120 naming it.
  pending_error = PendingError{};
  EXPECT_EQ(event_cancel(EVENT_ACTIVATE), 0);
  EXPECT_EQ(pending_error.pending_code, EVERR_NOT_CURRENT);
  // The error text is a length-prefixed string: byte 0 holds the length and the characters start
  // at byte 1.
  EXPECT_EQ(
      std::string(reinterpret_cast<const char *>(pending_error.text + 1), pending_error.text[0]),
      "The current event is not ACTIVATE");
  // In an error handler: cancelling it drops the pending error; another
  // kind fails quietly.
  frame.kind = EVENT_RUNTIME_ERROR;
  frame.cancel = 0;
  pending_error = PendingError{};
  // Gives the error handler a pending error to drop. The cancel succeeds by clearing that error,
  // and frame.cancel stays 0, unlike for a click.
  report_error(12);
  EXPECT_EQ(event_cancel(EVENT_RUNTIME_ERROR), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(frame.cancel, 0);
  EXPECT_EQ(event_cancel(EVENT_KEY), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  script_event_frame = nullptr;
  pending_error = PendingError{};
}

TEST_F(ScriptEventsTest, KeyBuiltInsReadAndChangeTheCurrentEvent) {
  // An argument block is one byte that selects the part, followed by the encoded argument. Both
  // helpers fill this same buffer, so a block is valid only until the next one is built.
  uint8_t block[64];
  auto number_block = [&block](int which, double x) {
    block[0] = static_cast<uint8_t>(which);
    arg_encode_number(block + 1, x);
    return block;
  };
  auto text_block = [&block](const char *t) {
    LenString text[PSTR_MAX_LEN + 2];
    block[0] = 0;
    arg_encode_text(block + 1, to_pstr(t, text));
    return block;
  };
  // No event.
  pending_error = PendingError{};
  EXPECT_EQ(event_key_get(0), 0);
  // Without a frame the two parts fail differently: changing the modifiers reports that there is
  // no event, changing the key that there is no key event.
  EXPECT_EQ(event_key_set(number_block(1, 3)), 0);
  EXPECT_EQ(pending_error.pending_code, EVERR_NO_EVENT);
  pending_error = PendingError{};
  EXPECT_EQ(event_key_set(number_block(0, 65)), 0);
  EXPECT_EQ(pending_error.pending_code, EVERR_NO_KEY_EVENT);

  EventFrame frame{};
  frame.record = &frame.built;
  frame.built.modifiers = 0x1234;
  frame.built.extra = 65;
  script_event_frame = &frame;
  struct Read {
    int kind, which, expected;
  };
  // For reading, part 0 is the modifiers and part 1 the key, the reverse of event_key_set, where 1
  // is the modifiers and 0 the key. The key is given for the two key kinds, the modifiers also for
  // a click and an object press; a part that a kind does not have reads as 0.
  const Read reads[] = {
      {EVENT_KEY, 0, 0x1234},   {EVENT_KEY, 1, 65},         {EVENT_KEY_SECOND, 1, 65},
      {EVENT_CLICK, 0, 0x1234}, {EVENT_CLICK, 1, 0},        {EVENT_OBJECT_PRESS, 0, 0x1234},
      {EVENT_PAINT, 0, 0},      {EVENT_RECALCULATED, 1, 0},
  };
  for (const Read &r : reads) {
    frame.kind = static_cast<int16_t>(r.kind);
    EXPECT_EQ(event_key_get(r.which), r.expected) << r.kind << " " << r.which;
  }
  frame.kind = EVENT_KEY;
  EXPECT_EQ(event_key_set(number_block(1, 0x0401)), 1);
  // Only the bits in 0x043f are replaced: 0x1234 keeps 0x1200 and takes 0x0401, which makes
  // 0x1601.
  EXPECT_EQ(frame.built.modifiers, (0x1234 & ~0x043f) | 0x0401);
  EXPECT_EQ(event_key_set(text_block("B")), 1);
  EXPECT_EQ(frame.built.extra, 'B');
  // The fraction is cut off, not rounded, so 13.9 gives key 13.
  EXPECT_EQ(event_key_set(number_block(0, 13.9)), 1);
  EXPECT_EQ(frame.built.extra, 13);
  pending_error = PendingError{};
  // 256 is one more than a byte can hold.
  EXPECT_EQ(event_key_set(number_block(0, 256)), 0);
  EXPECT_EQ(pending_error.pending_code, EVERR_BAD_KEY);
  frame.kind = EVENT_KEY_SECOND;
  // The second key kind accepts fewer keys: 11 and 14 are refused although they fit in a byte,
  // while 12 is taken.
  for (double bad : {11.0, 14.0}) {
    pending_error = PendingError{};
    EXPECT_EQ(event_key_set(number_block(0, bad)), 0) << bad;
    EXPECT_EQ(pending_error.pending_code, EVERR_BAD_KEY);
  }
  EXPECT_EQ(event_key_set(number_block(0, 12)), 1);
  frame.kind = EVENT_CLICK;
  pending_error = PendingError{};
  // 65 is a good key for EVENT_KEY, so the refusal here comes from the kind of the event.
  EXPECT_EQ(event_key_set(number_block(0, 65)), 0);
  EXPECT_EQ(pending_error.pending_code, EVERR_NO_KEY_EVENT);
  script_event_frame = nullptr;
  pending_error = PendingError{};
}

TEST_F(ScriptEventsTest, KindNamesComeFromTheHandlerWords) {
  LenString name[PSTR_MAX_LEN + 2];
  EXPECT_EQ(from_pstr(event_kind_name(EVENT_CLICK, name)), "CLICK");
  EXPECT_EQ(from_pstr(event_kind_name(EVENT_RUNTIME_ERROR, name)), "ERROR");
  EXPECT_EQ(from_pstr(event_kind_name(EVENT_KEY_SECOND, name)), "AFTERKEY");
  EXPECT_EQ(from_pstr(event_kind_name(EVENT_OBJECT_RELEASE, name)), "MOUSEUP");
  // A kind without a handler word gives an empty name.
  EXPECT_EQ(from_pstr(event_kind_name(40, name)), "");
}

TEST_F(ScriptEventsTest, AChosenToolLetsAWorksheetWindowHaveOnlySomeKinds) {
  // The key handler adds 1 to A1 on each run, so A1 counts the key events that got through.
  ScriptObject *s = load("ON KEY\rPUT A1 + 1 INTO A1\rEND KEY\rON PAINT\rPUT 2 INTO A2\rEND PAINT");
  ASSERT_NE(s, nullptr);
  // The tools and the set are static because tool_sets.current still points to the set when the
  // test ends, until TearDown clears it.
  static ToolEntry tools[2]{};
  tools[1].id = 5;
  static ToolSet some_set{};
  some_set.tools = tools;
  some_set.tool_count = 2;
  tool_sets.current = &some_set;
  some_set.current = 1;
  script_fire_event(s, EVENT_KEY, nullptr, window_);
  EXPECT_EQ(cell("A1"), 0);
  // The set's "no tool" keeps the worksheet's events.
  some_set.current = 0;
  script_fire_event(s, EVENT_KEY, nullptr, window_);
  EXPECT_EQ(cell("A1"), 1);
  some_set.current = 1;
  // A paint handler draws into the window's content: it needs an area
  // and a device.
  window_->port.view = Rect{0, 0, 99, 99};
  DeviceOps device = recording_device_ops();
  DeviceOps *saved_ops = dev_ops;
  // The recording device is a local, so the saved operations are put back as soon as the paint
  // event has run.
  dev_ops = &device;
  script_fire_event(s, EVENT_PAINT, nullptr, window_);
  dev_ops = saved_ops;
  EXPECT_EQ(cell("A2"), 2);
  // Without a window the kind goes on.
  script_fire_event(s, EVENT_KEY, nullptr, nullptr);
  // The tool is still chosen, yet A1 goes from 1 to 2: the restriction depends on the window
  // passed with the event.
  EXPECT_EQ(cell("A1"), 2);
}

TEST_F(ScriptEventsTest, WhileTheDebuggerHoldsAScriptOnlyPalettesGetEvents) {
  ScriptObject *s = load("ON CLICK\rPUT 1 INTO A1\rEND CLICK");
  ASSERT_NE(s, nullptr);
  WindowRecord *palette = win_register(WINDOW_KIND_PALETTE, nullptr);
  debugger_state = DEBUG_STOPPED;
  // The two calls differ only in the window, so the palette alone explains why the second one runs
  // the handler.
  script_fire_event(s, EVENT_CLICK, nullptr, window_);
  EXPECT_EQ(cell("A1"), 0);
  script_fire_event(s, EVENT_CLICK, nullptr, palette);
  EXPECT_EQ(cell("A1"), 1);
  // TearDown unregisters window_ only, so the palette is removed here.
  win_unregister(palette);
}

}  // namespace

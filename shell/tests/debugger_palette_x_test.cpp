// The debugger's own script on the shared display: its palette's resume
// buttons, clicked through XTest while a stopped script waits in the
// nested loop, resume it each in its own way; the palette shows the
// reason and the frames of each stop, its split keeps its source pane
// below the buttons, and the stops are underlined in that source.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "graphics/screen_font.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/run_script.h"
#include "script/script_call.h"
#include "script/script_events.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_info.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"

namespace {

constexpr int kTickMs = 50;
constexpr int kMostTicks = 400;  // a button that does nothing gives up after 20 seconds

std::string text_of(const LenString *text) {
  return text != nullptr ? std::string(reinterpret_cast<const char *>(text + 1), text[0]) : "";
}

ControlNode *node_numbered(WindowRecord *palette, int number) {
  for (ControlNode *n = palette->controls.first; n != nullptr; n = n->next)
    if (n->number == number) return n;
  return nullptr;
}

ControlNode *button_labelled(WindowRecord *palette, const std::string &label) {
  for (ControlNode *n = palette->controls.first; n != nullptr; n = n->next)
    if (n->control->type == CONTROL_PUSH_BUTTON && text_of(n->control->label) == label) return n;
  return nullptr;
}

// What one stop showed in the palette, and the resume action its button
// chose (-1 none).
struct Seen {
  int reason;
  int line;
  std::string reason_text;
  std::string frames_text;
  int action;
};

// The clicks still to make, one a stop, and what each stop showed.
std::vector<std::string> clicks;
std::vector<Seen> seen;
bool waiting_for_click;
int ticks;
XtIntervalId tick_id;

void note_action(ControlEvent *event) {
  if (event->code != 4 || seen.empty()) return;
  waiting_for_click = false;
  seen.back().action = debugger_core().action;
}

// The line of the stopped statement, from 1.
int line_of_stop() {
  const DebuggerCore &core = debugger_core();
  if (core.stopped == nullptr || core.stopped->source == nullptr) return 0;
  int column = 0;
  return line_of(core.stopped->source, static_cast<int32_t>(core.stop_position), &column);
}

bool viewable(Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(xdisplay.display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// At each stop (a nested loop that is not ending) the palette's texts are
// noted and the next button clicked; a stop that outlasts every tick is
// aborted.
void tick(XtPointer, XtIntervalId *) {
  tick_id = 0;
  DebuggerCore &core = debugger_core();
  const bool waiting = (debugger_state & DEBUG_NESTED_LOOP) != 0 && core.loop_done == 0;
  WindowRecord *palette = modal_window;
  if (++ticks > kMostTicks) {
    core.action = ACTION_ABORT;
    core.loop_done = 1;
    return;
  }
  if (waiting && !waiting_for_click && palette != nullptr &&
      viewable(static_cast<Window>(palette->port.drawable))) {
    ControlNode *reason = node_numbered(palette, 3);
    ControlNode *frames = node_numbered(palette, 4);
    seen.push_back({core.reason, line_of_stop(),
                    reason != nullptr ? text_of(reason->control->static_text) : "",
                    frames != nullptr ? text_of(frames->control->static_text) : "", -1});
    ControlNode *button = clicks.empty() ? nullptr : button_labelled(palette, clicks.front());
    if (button == nullptr) {
      core.loop_done = 1;  // nothing more to click: the script continues
    } else {
      clicks.erase(clicks.begin());
      palette->after_event = note_action;
      waiting_for_click = true;
      const int32_t *r = button->rect;
      xtest_click(xdisplay.display, static_cast<Window>(palette->port.drawable), (r[1] + r[3]) / 2,
                  (r[0] + r[2]) / 2);
    }
  }
  tick_id = XtAppAddTimeOut(app_context, kTickMs, tick, nullptr);
}

// A debuggable script: three assignments, from the second line, the first
// calling a procedure. A, B and C are 1, 2 and 3 when it ran to its end.
const char kTarget[] =
    "DECLARE A, B, C\r"
    "A = F(1)\r"
    "B = 2\r"
    "C = 3\r"
    "PROCEDURE F(N)\r"
    "  RETURN N\r"
    "END PROCEDURE\r";

class DebuggerPaletteButtons : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    ASSERT_NE(event_display(), nullptr);
    ASSERT_TRUE(screen_device_start());  // as the program draws: input goes to the port's window
    ASSERT_TRUE(xtest_ready(xdisplay.display));
    keyword_index_build();
    modal_window = nullptr;
    debugger_state = 0;
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS | WINOPT_DOC_DIALOGS_MAY_HIDE;
    clicks.clear();
    seen.clear();
    waiting_for_click = false;
    ticks = 0;
    tick_id = 0;
    const std::string load =
        std::string("DEBUGGER LOAD \"") + VORLA_BUILD_DATA_DIR + "/debugger.vsc\"";
    ASSERT_EQ(run_script_text_ex(load.c_str(), 1), 1) << pending_error.pending_code;
    load_target();
    ASSERT_NE(target_, nullptr) << pending_error.pending_code;
  }
  // A new target in place of the last one (whose stops go with it).
  void load_target() {
    if (target_ != nullptr) script_release(&target_);
    LenString name[PSTR_MAX_LEN + 2];
    target_ = script_load(c_to_pstr("target", name),
                          SCRIPT_LOAD_DEBUG | SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE, kTarget,
                          nullptr, nullptr, SCRIPT_VERSION_CURRENT, 1, nullptr);
  }
  void TearDown() override {
    if (tick_id != 0) XtRemoveTimeOut(tick_id);
    if (target_ != nullptr) script_release(&target_);
    if (debugger_state & DEBUG_LOADED) debugger_shutdown(1);
    debugger_state = 0;
    discard_queued_events();
    DepsTest::TearDown();
  }
  WindowRecord *palette() { return first_window_of_kind(WINDOW_KIND_PALETTE); }
  // Stops at the first assignment, runs the script with the clicks made at its
  // stops; what the script's call gave.
  int run_clicking(const std::vector<std::string> &buttons) {
    EXPECT_EQ(run_script_text_ex("DEBUGGER BREAKPOINT ON LINE 2 SCRIPT \"target\"", 1), 1);
    EXPECT_EQ(run_script_text_ex("DEBUGGER ARM", 1), 1) << pending_error.pending_code;
    clicks = buttons;
    tick_id = XtAppAddTimeOut(app_context, kTickMs, tick, nullptr);
    return script_call(target_, 0, 1, 0);
  }
  double global(int index) const { return target_->globals[index].number; }

  ScriptObject *target_ = nullptr;
};

// Each button chooses its resume action, and the state word it leaves
// brings the next stop where that action leads (a step into the called
// procedure, over the call to the next line, after the statement), or
// none.
TEST_F(DebuggerPaletteButtons, EachButtonResumesInItsOwnWay) {
  struct Stop {
    int reason, line, action;
    bool operator==(const Stop &) const = default;
  };
  struct Case {
    std::vector<std::string> buttons;
    std::vector<Stop> stops;
    bool ran_to_the_end;
  } cases[] = {
      {{"Continue"}, {{REASON_BREAKPOINT, 2, ACTION_CONTINUE}}, true},
      {{"Step", "Continue"},
       {{REASON_BREAKPOINT, 2, ACTION_STEP}, {REASON_STEP, 6, ACTION_CONTINUE}},
       true},
      {{"Step over", "Continue"},
       {{REASON_BREAKPOINT, 2, ACTION_STEP_OVER}, {REASON_STEP_OVER, 3, ACTION_CONTINUE}},
       true},
      {{"Step after", "Continue"},
       {{REASON_BREAKPOINT, 2, ACTION_AFTER}, {REASON_AFTER, 3, ACTION_CONTINUE}},
       true},
      {{"Abort"}, {{REASON_BREAKPOINT, 2, ACTION_ABORT}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.buttons.front());
    load_target();
    ASSERT_NE(target_, nullptr) << pending_error.pending_code;
    seen.clear();
    ticks = 0;
    run_clicking(c.buttons);
    EXPECT_LE(ticks, kMostTicks) << "a button did nothing";
    std::vector<Stop> stops;
    for (const Seen &s : seen) stops.push_back({s.reason, s.line, s.action});
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(global(2) == 3.0, c.ran_to_the_end);
    EXPECT_FALSE(debugger_state & (DEBUG_STOPPED | DEBUG_NESTED_LOOP));
    // What the main loop forgets between two runs.
    debugger_state &= DEBUG_KEEP_ON_INTERRUPT;
    interrupt_flag = 0;
  }
}

TEST_F(DebuggerPaletteButtons, AStopShowsItsReasonAndFrames) {
  run_clicking({"Step", "Continue"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].reason_text.rfind("Breakpoint at line 2", 0), 0u) << seen[0].reason_text;
  EXPECT_EQ(seen[1].reason_text, "Step");
  EXPECT_EQ(seen[0].frames_text, "target");  // outside any procedure: the script
  EXPECT_EQ(seen[1].frames_text, "F < target");
}

TEST_F(DebuggerPaletteButtons, OutsideAControlEventNoControlIsNamed) {
  WindowInfo answer{};
  window_info(WININFO_EVENT_CONTROL, 0, nullptr, &answer);
  EXPECT_EQ(answer.kind, WindowInfo::ERROR);
  EXPECT_EQ(answer.error, ERR_NO_EVENT_CONTROL);
}

TEST_F(DebuggerPaletteButtons, TheSourcePaneStartsBelowTheButtons) {
  WindowRecord *p = palette();
  ASSERT_NE(p, nullptr);
  ControlNode *source = p->controls.first;
  ControlNode *lowest = nullptr;
  for (ControlNode *n = p->controls.first; n != nullptr; n = n->next)
    if (n->number > 2 && (lowest == nullptr || n->rect[2] > lowest->rect[2])) lowest = n;
  ASSERT_NE(lowest, nullptr);
  EXPECT_GT(p->split_position, 0);
  EXPECT_EQ(source->rect[0], p->split_position);
  EXPECT_LT(lowest->rect[2], source->rect[0]);
}

// A breakpoint's statement (the third line) is underlined in the shown
// source, and no longer once the breakpoint is cleared.
TEST_F(DebuggerPaletteButtons, AStopIsUnderlinedInTheSource) {
  ASSERT_EQ(run_script_text_ex("DEBUGGER SHOW \"target\"", 1), 1) << pending_error.pending_code;
  ASSERT_EQ(run_script_text_ex("DEBUGGER BREAKPOINT ON LINE 3 SCRIPT \"target\"", 1), 1)
      << pending_error.pending_code;
  WindowRecord *p = palette();
  ASSERT_NE(p, nullptr);
  const TextEditState &text = static_cast<DebuggerTail *>(p->tail)->text_pane->text;
  ASSERT_EQ(text.length, static_cast<int32_t>(std::strlen(kTarget)));
  std::string underlined;
  for (int r = 0; r < text.run_count; r++) {
    if ((text.styles[text.runs[r].style].style_bits & FONT_STYLE_UNDERLINE) == 0) continue;
    const int32_t from = text.runs[r].start, to = text.runs[r + 1].start;
    underlined.append(kTarget + from, static_cast<size_t>(to - from));
  }
  EXPECT_EQ(underlined.rfind("B = 2", 0), 0u) << underlined;
  EXPECT_EQ(underlined.find("A ="), std::string::npos) << underlined;
  ASSERT_EQ(run_script_text_ex("DEBUGGER BREAKPOINT OFF LINE 3 SCRIPT \"target\"", 1), 1)
      << pending_error.pending_code;
  for (int r = 0; r < text.run_count; r++)
    EXPECT_EQ(text.styles[text.runs[r].style].style_bits & FONT_STYLE_UNDERLINE, 0) << r;
}

}  // namespace

// clang-format off
#include <gtest/gtest.h>  // before the X headers, whose macros clash with it
// clang-format on
#include "shell/tests/app_shell_fixture.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <chrono>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/menu_bar_motif.h"
#include "shell/motif_box_impl.h"
#include "shell/tests/event_fixture.h"
#include "testsupport/x_session.h"

int boxes_forced_down;

namespace {

// Long enough for a loaded machine: running out fails the case.
constexpr int kBoxTimeoutMs = 20000;
constexpr unsigned long kPollMs = 20;

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

struct BoxWatch {
  std::function<void()> action;
  Clock::time_point start;
  bool ran;
  XtIntervalId poll;   // the next look for the box; 0: none armed
  XtIntervalId guard;  // takes down a box the action left up; 0: none armed
};

BoxWatch watch;

bool box_has_focus() {
  Widget box = motif_box.box;
  if (box == nullptr || !XtIsRealized(box)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(XtDisplay(box), XtWindow(XtParent(box)), &attributes) ||
      attributes.map_state != IsViewable)
    return false;
  return XmGetFocusWidget(box) == motif_box.buttons[motif_box.focus_index];
}

bool box_is_up() { return motif_box.box != nullptr && XtIsManaged(motif_box.box); }

void take_box_down() {
  if (!box_is_up()) return;
  boxes_forced_down++;
  XtPopdown(XtParent(motif_box.box));
  XtCallCallbacks(motif_box.box, XmNunmapCallback, nullptr);
}

void guard_box(XtPointer, XtIntervalId *) {
  watch.guard = 0;
  take_box_down();
}

// Looks until the box is up with its focus, however late it comes: a box
// nothing answers would hold its modal loop for ever. A box that is up
// but never takes the focus is taken down after the timeout.
void watch_box(XtPointer, XtIntervalId *) {
  watch.poll = 0;
  if (box_has_focus()) {
    watch.ran = true;
    watch.action();
    watch.guard = XtAppAddTimeOut(app_context, kBoxTimeoutMs, guard_box, nullptr);
    return;
  }
  if (box_is_up() && elapsed_ms(watch.start) >= kBoxTimeoutMs) {
    take_box_down();
    return;
  }
  watch.poll = XtAppAddTimeOut(app_context, kPollMs, watch_box, nullptr);
}

void remove_timeout(XtIntervalId *id) {
  if (*id != 0) XtRemoveTimeOut(*id);
  *id = 0;
}

// Whether a case of the running suite started the window manager.
bool manager_started;

// The window manager a suite started ends with the suite (starting it
// for each case would cost more than most cases take), so that the suites
// after run without one unless they start their own.
class ManagerPerSuite : public ::testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const ::testing::TestSuite &) override {
    if (!manager_started) return;
    manager_started = false;
    end_window_manager(event_display());
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ManagerPerSuite);
  return true;
}();

}  // namespace

Widget test_menu_bar() {
  static Widget bar;
  Display *display = event_display();
  if (display == nullptr) return nullptr;
  // Every time: a suite before may have ended the window manager. Runs
  // without one when it does not come up.
  await_window_manager(display);
  manager_started = true;
  if (bar == nullptr) {
    LenString messages[PSTR_MAX_LEN + 2];
    load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", messages));
    // Widgets take the look's colormap, as start-up sets it.
    xdisplay.colormap = DefaultColormap(display, DefaultScreen(display));
    Widget shell =
        XtAppCreateShell("vorlaPro", "VorlaPro", applicationShellWidgetClass, display, nullptr, 0);
    bar = menu_bar_create(shell);
  }
  menu_bar_widget = bar;
  return bar;
}

void test_menu_bar_put_away() { menu_bar_widget = nullptr; }

const bool *when_box_up(std::function<void()> action) {
  when_box_up_end();
  watch.action = std::move(action);
  watch.start = Clock::now();
  watch.ran = false;
  watch.poll = XtAppAddTimeOut(app_context, kPollMs, watch_box, nullptr);
  return &watch.ran;
}

void when_box_up_end() {
  remove_timeout(&watch.poll);
  remove_timeout(&watch.guard);
  take_box_down();
}

std::string label_of(Widget w) {
  XmString label = nullptr;
  XtVaGetValues(w, XmNlabelString, &label, nullptr);
  char *text = nullptr;
  XmStringGetLtoR(label, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  XmStringFree(label);
  return result;
}

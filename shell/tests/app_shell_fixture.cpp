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
#include "shell/process_start.h"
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
  bool ran;
  Clock::time_point up_since;  // when the box now up was first seen up
  XtIntervalId poll;           // the next look at the box; 0: none armed
};

BoxWatch watch;

// Whether the window manager runs: with one, a click on a box it has not
// yet given the keyboard focus is taken to give it the focus and never
// reaches the box.
bool manager_running;

bool input_focus_within(Display *display, Window shell) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const Window root = DefaultRootWindow(display);
  while (focus != 0 && focus != PointerRoot && focus != root) {
    if (focus == shell) return true;
    Window top = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, focus, &top, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    focus = parent;
  }
  return false;
}

bool box_has_focus() {
  Widget box = motif_box.box;
  if (box == nullptr || !XtIsRealized(box)) return false;
  XWindowAttributes attributes;
  Window shell = XtWindow(XtParent(box));
  if (!XGetWindowAttributes(XtDisplay(box), shell, &attributes) ||
      attributes.map_state != IsViewable)
    return false;
  if (manager_running && !input_focus_within(XtDisplay(box), shell)) return false;
  return XmGetFocusWidget(box) == motif_box.buttons[motif_box.focus_index];
}

bool box_is_up() { return motif_box.box != nullptr && XtIsManaged(motif_box.box); }

void take_box_down() {
  if (!box_is_up()) return;
  boxes_forced_down++;
  XtPopdown(XtParent(motif_box.box));
  XtCallCallbacks(motif_box.box, XmNunmapCallback, nullptr);
}

// Looks at the box every few milliseconds until the case ends: runs the
// action once the box is up with its focus, however late it comes, and
// takes down every box left up for the timeout, the action's and any box
// shown after it (a script may ask again when an answer went astray), so
// that no modal loop waits for ever.
void watch_box(XtPointer, XtIntervalId *) {
  // Armed again first: the action may run event loops of its own.
  watch.poll = XtAppAddTimeOut(app_context, kPollMs, watch_box, nullptr);
  if (!box_is_up()) {
    watch.up_since = Clock::now();
    return;
  }
  if (!watch.ran && box_has_focus()) {
    watch.ran = true;
    watch.up_since = Clock::now();
    watch.action();
    return;
  }
  if (elapsed_ms(watch.up_since) >= kBoxTimeoutMs) {
    take_box_down();
    watch.up_since = Clock::now();
  }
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
    manager_running = false;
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
  manager_running = await_window_manager(display);
  manager_started = true;
  if (bar == nullptr) {
    LenString messages[PSTR_MAX_LEN + 2];
    load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", messages));
    // Widgets take the look's colormap, as start-up sets it.
    xdisplay.colormap = DefaultColormap(display, DefaultScreen(display));
    // The bar goes into the one application shell, as start-up puts it:
    // Motif puts a realised application shell on the toolkit's grab list,
    // and input to the dialogs of later cases, made under the session's
    // application shell, would be dropped as outside the grab were the
    // bar's shell another. As start-up makes it, the shell grows with a
    // wider bar.
    XtVaSetValues(app_shell, XmNallowShellResize, True, nullptr);
    bar = menu_bar_create(app_shell);
  }
  menu_bar_widget = bar;
  return bar;
}

void test_menu_bar_put_away() { menu_bar_widget = nullptr; }

const bool *when_box_up(std::function<void()> action) {
  when_box_up_end();
  watch.action = std::move(action);
  watch.ran = false;
  watch.up_since = Clock::now();
  watch.poll = XtAppAddTimeOut(app_context, kPollMs, watch_box, nullptr);
  return &watch.ran;
}

void when_box_up_end() {
  remove_timeout(&watch.poll);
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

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

constexpr int kBoxTimeoutMs = 5000;
constexpr unsigned long kPollMs = 20;

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

struct BoxWatch {
  std::function<void()> action;
  Clock::time_point start;
  bool ran;
  unsigned generation;  // which call of when_box_up armed it
};

bool box_has_focus() {
  Widget box = motif_box.box;
  if (box == nullptr || !XtIsRealized(box)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(XtDisplay(box), XtWindow(XtParent(box)), &attributes) ||
      attributes.map_state != IsViewable)
    return false;
  return XmGetFocusWidget(box) == motif_box.buttons[motif_box.focus_index];
}

void take_box_down() {
  if (motif_box.box == nullptr || !XtIsManaged(motif_box.box)) return;
  boxes_forced_down++;
  XtPopdown(XtParent(motif_box.box));
  XtCallCallbacks(motif_box.box, XmNunmapCallback, nullptr);
}

unsigned current_generation;

// A box the action did not close is taken down after the timeout.
void guard_box(XtPointer data, XtIntervalId *) {
  if (static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)) == current_generation)
    take_box_down();
}

void watch_box(XtPointer data, XtIntervalId *) {
  auto *watch = static_cast<BoxWatch *>(data);
  if (box_has_focus()) {
    watch->ran = true;
    watch->action();
    XtAppAddTimeOut(app_context, kBoxTimeoutMs, guard_box,
                    reinterpret_cast<XtPointer>(static_cast<uintptr_t>(watch->generation)));
    return;
  }
  if (elapsed_ms(watch->start) < kBoxTimeoutMs) {
    XtAppAddTimeOut(app_context, kPollMs, watch_box, watch);
    return;
  }
  take_box_down();
}

}  // namespace

Widget test_menu_bar() {
  static Widget bar;
  Display *display = event_display();
  if (display == nullptr) return nullptr;
  // Every time: a suite before may have ended the window manager. Runs
  // without one when it does not come up.
  await_window_manager(display);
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
  static BoxWatch watch;
  watch = BoxWatch{std::move(action), Clock::now(), false, ++current_generation};
  XtAppAddTimeOut(app_context, kPollMs, watch_box, &watch);
  return &watch.ran;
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

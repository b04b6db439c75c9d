// A script defines a modal dialog with default and cancel buttons and a
// button with a mnemonic, and opens it under Xvfb with mwm. Keys reach
// the dialog's X window from timeouts inside its modal loop: Tab moves
// the active control and the default frame, Return presses the default
// button, Escape closes through cancel, a mnemonic presses its button,
// and input to another window is dropped.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>
#include <X11/keysym.h>

#include <functional>
#include <vector>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

namespace {

// Steps run one after another from timeouts inside the modal loop; each
// sees the running dialog. A step that closes the dialog ends the loop.
std::vector<std::function<void(WindowRecord *)>> steps;
size_t next_step;

void run_step(XtPointer, XtIntervalId *) {
  if (next_step >= steps.size() || modal_window == nullptr) return;
  WindowRecord *dialog = modal_window;
  steps[next_step++](dialog);
  // The events a step sent arrive before the next step runs.
  if (next_step < steps.size()) XtAppAddTimeOut(app_context, 50, run_step, nullptr);
}

// A dialog that the steps leave open (a key lost on its way) is closed
// after this long, failing the case instead of holding it for ever.
constexpr unsigned long kDialogBoundMs = 20000;
bool dialog_given_up;

void give_up_dialog(XtPointer, XtIntervalId *) {
  if (modal_window == nullptr) return;
  dialog_given_up = true;
  close_window(modal_window, 0);
}

void send_key(Window window, KeySym keysym, unsigned state = 0) {
  Display *display = xdisplay.display;
  XEvent event = {};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.state = state;
  event.xkey.keycode = XKeysymToKeycode(display, keysym);
  XSendEvent(display, window, True, KeyPressMask, &event);
  event.xkey.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, &event);
  XFlush(display);
}

// The controls the dialog's press events named.
std::vector<ControlRecord *> pressed_controls;

void note_press(ControlEvent *event) {
  if (event->code == DLGEV_PRESS) pressed_controls.push_back(event->control);
}

// The control of that name; the dialog's presses are noted from now on.
ControlRecord *control_named(WindowRecord *dialog, const char *name) {
  LenString text[PSTR_MAX_LEN + 2];
  ControlNode *node = ctl_find_by_name(dialog, c_to_pstr(name, text));
  dialog->after_event = note_press;
  return node != nullptr ? node->control : nullptr;
}

bool pressed(const ControlRecord *control) {
  for (const ControlRecord *c : pressed_controls)
    if (c == control) return true;
  return false;
}

const char kDialog[] =
    "DIALOG DEFINE MODAL \"Ask\" (-1, -1) (4320, 2160)\r"
    "CONTROL BUTTONS \"OK\" (100, 100) (1400, 500)\r"
    "DIALOG DEFAULT\r"
    "CONTROL BUTTONS \"Cancel\" (1500, 100) (2800, 500)\r"
    "DIALOG CANCEL\r"
    "CONTROL BUTTONS \"E@xtra\" (2900, 100) (4200, 500)\r"
    "DIALOG OPEN";

class DialogEndToEnd : public DepsTest {
 protected:
  // The window manager runs for this suite only: the other suites of the
  // binary share the server and expect none.
  static void TearDownTestSuite() { end_window_manager(event_display()); }
  void SetUp() override {
    DepsTest::SetUp();
    Display *display = event_display();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(await_window_manager(display));
    keyword_index_build();
    debugger_state = 0;
    modal_window = nullptr;
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS | WINOPT_DOC_DIALOGS_MAY_HIDE;
    pressed_controls.clear();
    steps.clear();
    next_step = 0;
  }
  void TearDown() override {
    discard_queued_events();
    DepsTest::TearDown();
  }
  // Runs the dialog script with the steps; true when the dialog closed and
  // every step ran.
  bool run_dialog() {
    XtAppAddTimeOut(app_context, 100, run_step, nullptr);
    dialog_given_up = false;
    const XtIntervalId bound =
        XtAppAddTimeOut(app_context, kDialogBoundMs, give_up_dialog, nullptr);
    EXPECT_EQ(run_script_text(kDialog), 1) << pending_error.pending_code;
    if (!dialog_given_up) XtRemoveTimeOut(bound);
    EXPECT_FALSE(dialog_given_up) << "the dialog was still open after its steps";
    return !dialog_given_up && next_step == steps.size() &&
           first_window_of_kind(WIN_SELECT_DIALOG) == nullptr;
  }
};

TEST_F(DialogEndToEnd, TabMovesTheDefaultFrameAndReturnPressesIt) {
  ControlRecord *first_active = nullptr;
  ControlRecord *after_tab = nullptr;
  bool framed = false;
  steps = {
      [&](WindowRecord *d) {
        first_active = d->controls.active;
        send_key(d->port.drawable, XK_Tab);
      },
      [&](WindowRecord *d) {
        after_tab = d->controls.active;
        framed = after_tab != nullptr && ctl_has_default_style(after_tab);
        send_key(d->port.drawable, XK_Return);
      },
  };
  EXPECT_TRUE(run_dialog());
  ASSERT_NE(first_active, nullptr);
  EXPECT_NE(after_tab, first_active);
  EXPECT_TRUE(framed);
}

TEST_F(DialogEndToEnd, EscapeClosesThroughCancel) {
  ControlRecord *cancel = nullptr;
  steps = {
      [&](WindowRecord *d) {
        cancel = control_named(d, "Cancel");
        send_key(d->port.drawable, XK_Escape);
      },
  };
  EXPECT_TRUE(run_dialog());
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(pressed(cancel));
}

TEST_F(DialogEndToEnd, AMnemonicPressesItsButton) {
  ControlRecord *other = nullptr;
  bool still_open = false;
  steps = {
      [&](WindowRecord *d) {
        other = control_named(d, "Extra");
        send_key(d->port.drawable, XK_x);
      },
      [&](WindowRecord *d) {
        still_open = is_window_of_type(d, -2);
        send_key(d->port.drawable, XK_Escape);
      },
  };
  EXPECT_TRUE(run_dialog());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(pressed(other));
  EXPECT_TRUE(still_open);
}

TEST_F(DialogEndToEnd, InputToAnotherWindowIsDropped) {
  WindowRecord *other = nullptr;
  steps = {
      [&](WindowRecord *) {
        other = recording_window_open(100, 100);
        handler_calls.clear();
        XEvent press = button_event_at(other, ButtonPress, CurrentTime, 5, 5);
        XSendEvent(xdisplay.display, other->port.drawable, True, ButtonPressMask, &press);
        send_key(other->port.drawable, XK_a);
      },
      [&](WindowRecord *d) {
        for (const HandlerCall &call : handler_calls) EXPECT_NE(call.slot, 9);
        recording_window_close(other);
        send_key(d->port.drawable, XK_Escape);
      },
  };
  EXPECT_TRUE(run_dialog());
  ASSERT_NE(other, nullptr);
}

}  // namespace

// Named events on the real event loop: timers, descriptors and the user
// signals (sent with kill) fire the handlers that scripts gave them, and
// stopping an event leaves nothing registered.
#include "shell/named_event_triggers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "script/named_event_hooks.h"
#include "script/named_events.h"
#include "script/run_script.h"
#include "shell/event_loop.h"
#include "shell/user_signals.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

namespace {

// Fixture whose event "tick" adds 1 to A1 at each firing, so A1 counts the firings. Each test
// gives the event another source and pumps the loop by hand.
class NamedEventTriggers : public DepsTest {
 protected:
  void SetUp() override {
    ASSERT_NE(event_display(), nullptr);
    DepsTest::SetUp();
    keyword_index_build();
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    *track_state = 0;
    user_signals_install();
    named_event_triggers_install();
    ASSERT_EQ(run("EVENT \"tick\" DEFINE \"PUT A1 + 1 INTO A1\""), 0);
  }
  // The events are cleared while the real hooks are still in place, before the quiet ones replace
  // them. The closing check masks out queued X events and looks only at due timers and ready
  // descriptors.
  void TearDown() override {
    named_event_clear_all();
    named_event_hooks = named_event_quiet_hooks;
    if (window_ != nullptr) win_unregister(window_);
    EXPECT_EQ(XtAppPending(app_context) & (XtIMTimer | XtIMAlternateInput), 0u);
    DepsTest::TearDown();
  }

  static int run(const std::string &line) {
    // Cleared first, so that the code returned belongs to this line alone; 0 means it raised no
    // error.
    pending_error = PendingError{};
    run_script_text_ex(line.c_str(), 1);
    return pending_error.pending_code;
  }
  // Runs at most `rounds` due timeouts.
  static void run_timeouts(int rounds = 100) {
    // Asks before processing, since XtAppProcessEvent blocks when nothing is due. The bound ends
    // the loop for an event that is due again at once.
    for (int i = 0; i < rounds && (XtAppPending(app_context) & XtIMTimer); i++)
      XtAppProcessEvent(app_context, XtIMTimer);
  }
  double a1() {
    RangeRef r = at(doc_, 0, "A1");
    // A count of firings can never be -1.
    double value = -1;
    cell_number_value(doc_, 0, r.first_row, r.first_column, &value);
    return value;
  }

  WindowRecord *window_ = nullptr;
};

TEST_F(NamedEventTriggers, SignalsSentWithKillFireTheEventOncePerSignal) {
  ASSERT_EQ(run("EVENT \"tick\" SOURCE \"SIGNAL\" WITH 2"), 0);
  ASSERT_EQ(kill(getpid(), SIGUSR2), 0);
  ASSERT_EQ(kill(getpid(), SIGUSR2), 0);
  // Only SIGUSR2 counts: three signals are sent, but A1 ends at 2.
  ASSERT_EQ(kill(getpid(), SIGUSR1), 0);  // nobody listens to it
  deliver_user_signals();                 // the idle tick's part
  run_timeouts();
  EXPECT_EQ(a1(), 2);
  ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
  ASSERT_EQ(kill(getpid(), SIGUSR2), 0);
  deliver_user_signals();
  run_timeouts();
  EXPECT_EQ(a1(), 2);
}

TEST_F(NamedEventTriggers, ARepeatingTimerIsRegisteredAgainAfterEachFiring) {
  ASSERT_EQ(run("EVENT \"tick\" EVERY 0"), 0);
  // A timeout of Xt fires once, so reaching 3 takes a new registration after each firing.
  run_timeouts(3);
  EXPECT_EQ(a1(), 3);
  ASSERT_EQ(run("EVENT \"tick\" DELETE"), 0);
  run_timeouts();
  EXPECT_EQ(a1(), 3);
}

TEST_F(NamedEventTriggers, AFarTimerStaysRegisteredUntilStopped) {
  // In milliseconds this is 2,592,000,000, more than a signed 32-bit integer holds
  // (2,147,483,647).
  ASSERT_EQ(run("EVENT \"tick\" AFTER 2592000"), 0);  // 30 days
  LenString name[PSTR_MAX_LEN + 2];
  const NamedEvent *event = named_event_find(c_to_pstr("tick", name));
  EXPECT_NE(event->registration, nullptr);
  EXPECT_EQ(event->armed, 1);
  EXPECT_EQ(XtAppPending(app_context) & XtIMTimer, 0u);  // not due
  run_timeouts(1);
  EXPECT_EQ(a1(), 0);
  ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
}

TEST_F(NamedEventTriggers, AReadableDescriptorFiresTheEvent) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(run("EVENT \"tick\" SOURCE " + std::to_string(fds[0])), 0);
  // Written before the loop is entered, which would otherwise block waiting for input.
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  XtAppProcessEvent(app_context, XtIMAlternateInput);
  run_timeouts(1);
  EXPECT_EQ(a1(), 1);
  // Stopped before the pipe is closed, so that the loop does not watch a closed descriptor.
  ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

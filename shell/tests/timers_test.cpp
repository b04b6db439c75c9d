// Script events on the event loop: timers, input sources and the user
// signals, with the drag that holds deliveries back.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include "shell/timers.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "shell/event_loop.h"
#include "shell/input_sources.h"
#include "shell/tests/event_fixture.h"
#include "shell/user_signals.h"

namespace {

std::vector<EventSource *> fired;
void record_fire(EventSource *event) { fired.push_back(event); }

// Reads what woke an input event, so that its descriptor goes quiet.
void drain_and_record(EventSource *event) {
  char byte;
  ASSERT_EQ(read(event->parameter, &byte, 1), 1);
  fired.push_back(event);
}

class EventSources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(event_display(), nullptr);
    fired.clear();
    *track_state = 0;
    user_signals_install();
  }
  void TearDown() override { *track_state = 0; }

  // Runs at most `rounds` due timeouts; the count of those run.
  static int run_timeouts(int rounds = 1000) {
    int run = 0;
    while (run < rounds && (XtAppPending(app_context) & XtIMTimer)) {
      XtAppProcessEvent(app_context, XtIMTimer);
      run++;
    }
    return run;
  }
  static void run_inputs() {
    while (XtAppPending(app_context) & XtIMAlternateInput)
      XtAppProcessEvent(app_context, XtIMAlternateInput);
  }
  static EventSource event_of(int16_t kind, int32_t parameter, void (*callback)(EventSource *)) {
    EventSource event{};
    event.kind = kind;
    event.parameter = parameter;
    event.callback = callback;
    return event;
  }
};

TEST_F(EventSources, TimerPeriodsAreMillisecondsIn64Bits) {
  EXPECT_EQ(timer_interval_ms(3), 3000u);
  // 32 bits would wrap this to 704 ms.
  EXPECT_EQ(timer_interval_ms(4294968), 4294968000u);
  EXPECT_EQ(timer_interval_ms(0), 0u);
  EXPECT_EQ(timer_interval_ms(-5), 0u);
}

TEST_F(EventSources, AFiredTimerClearsItsIdBeforeTheCallback) {
  EventSource timer = event_of(EVENT_SOURCE_TIMER, 0, record_fire);
  ASSERT_EQ(timer_arm(&timer), 1);
  EXPECT_NE(timer.timer_id, 0u);
  run_timeouts();
  EXPECT_EQ(fired, std::vector<EventSource *>{&timer});
  EXPECT_EQ(timer.timer_id, 0u);
  // A far timer removed before it is due never runs.
  EventSource far = event_of(EVENT_SOURCE_TIMER, 3600, record_fire);
  timer_arm(&far);
  EXPECT_EQ(event_source_remove(&far), 1);
  EXPECT_EQ(far.timer_id, 0u);
  EXPECT_EQ(XtAppPending(app_context) & XtIMTimer, 0u);
}

TEST_F(EventSources, ATimerDueDuringADragRunsAfterIt) {
  EventSource timer = event_of(EVENT_SOURCE_TIMER, 0, record_fire);
  timer_arm(&timer);
  *track_state = TRACK_ACTIVE_BITS & 0x0040;
  EXPECT_EQ(run_timeouts(5), 5);  // re-queued with 0 ms every time
  EXPECT_TRUE(fired.empty());
  EXPECT_NE(timer.timer_id, 0u);
  *track_state = 0;
  run_timeouts();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(EventSources, InputRunsFromATimeoutOrAtOnceDuringADrag) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EventSource input = event_of(EVENT_SOURCE_INPUT, fds[0], drain_and_record);
  EXPECT_EQ(input_add(&input, 7), 0);  // no such condition: nothing watched
  EXPECT_EQ(input.input_id, 0u);
  ASSERT_EQ(input_add(&input, 0), 1);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  XtAppProcessEvent(app_context, XtIMAlternateInput);
  EXPECT_TRUE(fired.empty());
  EXPECT_NE(input.timer_id, 0u);
  run_timeouts();
  EXPECT_EQ(fired.size(), 1u);

  *track_state = 0x0100;
  ASSERT_EQ(write(fds[1], "y", 1), 1);
  XtAppProcessEvent(app_context, XtIMAlternateInput);
  EXPECT_EQ(fired.size(), 2u);
  *track_state = 0;

  // Removal stops the watch and the relay still waiting.
  ASSERT_EQ(write(fds[1], "z", 1), 1);
  XtAppProcessEvent(app_context, XtIMAlternateInput);
  event_source_remove(&input);
  EXPECT_EQ(input.input_id, 0u);
  EXPECT_EQ(input.timer_id, 0u);
  EXPECT_EQ(XtAppPending(app_context) & (XtIMTimer | XtIMAlternateInput), 0u);
  EXPECT_EQ(fired.size(), 2u);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(EventSources, ThreeSignalsGiveEachRegisteredEventThreeDeliveries) {
  EventSource first = event_of(EVENT_SOURCE_SIGNAL, 1, record_fire);
  EventSource second = event_of(EVENT_SOURCE_SIGNAL, 1, record_fire);
  ASSERT_TRUE(usersig_register(&first));
  ASSERT_TRUE(usersig_register(&second));
  for (int i = 0; i < 3; i++) raise(SIGUSR1);
  deliver_user_signals();
  EXPECT_TRUE(fired.empty());  // from timeouts, not during the tick
  run_timeouts();
  EXPECT_EQ(std::count(fired.begin(), fired.end(), &first), 3);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), &second), 3);
  event_source_remove(&first);
  event_source_remove(&second);
  raise(SIGUSR1);
  deliver_user_signals();
  EXPECT_EQ(run_timeouts(), 0);
}

TEST_F(EventSources, ASignalNobodyListensToIsDropped) {
  raise(SIGUSR2);
  deliver_user_signals();
  EventSource late = event_of(EVENT_SOURCE_SIGNAL, 2, record_fire);
  ASSERT_TRUE(usersig_register(&late));
  deliver_user_signals();
  run_timeouts();
  EXPECT_TRUE(fired.empty());
  event_source_remove(&late);
  EventSource neither = event_of(EVENT_SOURCE_SIGNAL, 3, record_fire);
  EXPECT_FALSE(usersig_register(&neither));
}

TEST_F(EventSources, TheCountSaturates) {
  EventSource event = event_of(EVENT_SOURCE_SIGNAL, 2, record_fire);
  ASSERT_TRUE(usersig_register(&event));
  for (uint32_t i = 0; i < USER_SIGNAL_MAX_PENDING + 10; i++) on_sigusr2(SIGUSR2);
  deliver_user_signals();
  EXPECT_EQ(event.deliveries, USER_SIGNAL_MAX_PENDING);
  event_source_remove(&event);
  EXPECT_EQ(event.deliveries, 0u);
  EXPECT_EQ(run_timeouts(), 0);
}

// A handler that removes and frees its event on the first delivery: the
// deliveries still owed go with it.
void remove_and_free(EventSource *event) {
  fired.push_back(nullptr);
  event_source_remove(event);
  delete event;
}

TEST_F(EventSources, AnEventRemovedByItsHandlerGetsNoFurtherDeliveries) {
  auto *event = new EventSource(event_of(EVENT_SOURCE_SIGNAL, 1, remove_and_free));
  ASSERT_TRUE(usersig_register(event));
  for (int i = 0; i < 4; i++) raise(SIGUSR1);
  deliver_user_signals();
  run_timeouts();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(EventSources, SignalDeliveriesWaitForTheDragToEnd) {
  EventSource event = event_of(EVENT_SOURCE_SIGNAL, 1, record_fire);
  ASSERT_TRUE(usersig_register(&event));
  raise(SIGUSR1);
  raise(SIGUSR1);
  deliver_user_signals();
  *track_state = 0x0200;
  run_timeouts(3);
  EXPECT_TRUE(fired.empty());
  *track_state = 0;
  run_timeouts();
  EXPECT_EQ(fired.size(), 2u);
  event_source_remove(&event);
}

TEST(WaitDeadline, HundredthsRoundToWholeSeconds) {
  EXPECT_EQ(wait_deadline(1000, 149), 1001);
  EXPECT_EQ(wait_deadline(1000, 150), 1002);
  EXPECT_EQ(wait_deadline(1000, 0), 1000);
  EXPECT_EQ(wait_deadline(1000, INT32_MAX), 1000 + (int64_t{INT32_MAX} + 50) / 100);
  // Past 32 bits of hundredths: about 30 years.
  EXPECT_EQ(wait_deadline(1000, int64_t{94608000000}), 1000 + 946080000);
}

TEST(WaitDeadline, ABaseNeverSetStillGivesADeadline) {
  // 0 and below are modes of the event loop (0 would run it for good).
  EXPECT_EQ(wait_deadline(0, 0), 1);
  EXPECT_EQ(wait_deadline(0, 49), 1);
}

}  // namespace

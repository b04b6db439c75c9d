/*
 * Runs a list of conditions and actions from a toolkit timer, at most one step a tick, through one
 * shared driver. x_steps_run fills the driver and arms the first timer; poll then re-arms itself
 * until the steps run out, time out, or a newer generation replaces them.
 */
#include "testsupport/x_steps.h"

#include <chrono>
#include <cstdint>

#include "shell/event_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Driver {
  std::vector<XStep> steps;
  size_t next = 0;
  Clock::time_point since;
  unsigned long poll_ms = 10;
  long timeout_ms = 0;
  std::function<void()> on_timeout;
  bool timed_out = false;
  unsigned generation = 0;  // a timer of an earlier run does nothing
};

Driver driver;

void poll(XtPointer data, XtIntervalId *) {
  if (static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)) != driver.generation) return;
  if (driver.next >= driver.steps.size()) return;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - driver.since);
  // Tested before ready, so a condition first seen to hold after the deadline still times out.
  if (waited.count() > driver.timeout_ms) {
    driver.timed_out = true;
    driver.steps.clear();
    if (driver.on_timeout) driver.on_timeout();
    return;
  }
  if (driver.steps[driver.next].ready()) {
    driver.steps[driver.next++].act();
    // Counted from the end of act: a slow action takes nothing from the next step's time.
    driver.since = Clock::now();
  }
  // A timeout fires once, so each tick arms the next. It keeps its own generation, so a stop made
  // in act ends it there.
  XtAppAddTimeOut(app_context, driver.poll_ms, poll, data);
}

}  // namespace

void x_steps_run(std::vector<XStep> steps, unsigned long poll_ms, long timeout_ms,
                 std::function<void()> on_timeout) {
  driver.steps = std::move(steps);
  driver.next = 0;
  driver.since = Clock::now();
  driver.poll_ms = poll_ms;
  driver.timeout_ms = timeout_ms;
  driver.on_timeout = std::move(on_timeout);
  driver.timed_out = false;
  driver.generation++;
  XtAppAddTimeOut(app_context, poll_ms, poll,
                  reinterpret_cast<XtPointer>(static_cast<uintptr_t>(driver.generation)));
}

void x_steps_stop() {
  driver.steps.clear();
  driver.generation++;
}

bool x_steps_timed_out() { return driver.timed_out; }

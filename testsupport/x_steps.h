// Steps that drive a modal loop from inside it: a timer of the toolkit
// polls the next step's condition and runs its action once it holds, so
// a test can start a dialog that waits for the user and answer it.
#ifndef VORLA_TESTSUPPORT_X_STEPS_H
#define VORLA_TESTSUPPORT_X_STEPS_H

#include <functional>
#include <vector>

struct XStep {
  std::function<bool()> ready;
  std::function<void()> act;
};

// Starts polling `steps` every `poll_ms`; when a step is not ready
// `timeout_ms` after the one before it (or the start), `on_timeout` runs
// (it should end the loop) and the steps left are dropped.
void x_steps_run(std::vector<XStep> steps, unsigned long poll_ms, long timeout_ms,
                 std::function<void()> on_timeout);
// Drops the steps not run; the running timer stops at its next tick.
void x_steps_stop();
// Whether the last run ended by its timeout.
bool x_steps_timed_out();

#endif

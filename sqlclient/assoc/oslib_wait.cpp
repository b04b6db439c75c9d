/*
 * Holds one process-wide wait state: a deadline in whole seconds, the program's poll and a
 * remembered stop. A waiter can cut its time-out with cli_wait_bound and call cli_wait_stop_asked
 * between steps; once a stop is remembered, the poll is not called again until it is cleared.
 */
#include "sqlclient/assoc/oslib_wait.h"

#include <climits>

namespace {

// The client runs on the program's one thread: one wait at a time.
struct WaitState {
  CliWaitPoll poll;
  std::time_t deadline;
  bool stopped;
};
WaitState wait_state = {};

}  // namespace

void cli_set_wait_poll(CliWaitPoll poll) { wait_state.poll = poll; }

std::time_t cli_set_wait_deadline(std::time_t deadline) {
  const std::time_t before = wait_state.deadline;
  wait_state.deadline = deadline;
  return before;
}

// 1500 ms gives 2499 / 1000, so 2 seconds from now; 0 ms gives a deadline that counts as passed at
// once.
std::time_t cli_deadline_after(int ms) {
  return ms < 0 ? 0 : std::time(nullptr) + (ms + 999) / 1000;
}

int cli_wait_bound(int ms) {
  if (wait_state.deadline == 0) return ms;
  const std::time_t now = std::time(nullptr);
  if (now >= wait_state.deadline) return 0;
  const long left = static_cast<long>(wait_state.deadline - now) * 1000;
  // With 3 seconds left, 5000 and -1 both become 3000, while 1000 stays.
  const long bounded = ms < 0 || left < ms ? left : ms;
  return bounded > INT_MAX ? INT_MAX : static_cast<int>(bounded);
}

bool cli_wait_expired() {
  return wait_state.deadline != 0 && std::time(nullptr) >= wait_state.deadline;
}

bool cli_wait_stop_asked() {
  if (!wait_state.stopped && wait_state.poll != nullptr && wait_state.poll() != 0)
    wait_state.stopped = true;
  return wait_state.stopped;
}

bool cli_wait_stopped() { return wait_state.stopped; }

void cli_wait_clear_stop() { wait_state.stopped = false; }

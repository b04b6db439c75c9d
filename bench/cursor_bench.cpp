// Busy requests: the file readers ask for the busy cursor once per
// structure read, so a request must cost next to nothing. Measured with the
// system clock and without a display (the X cursor is not touched), while
// the delay runs and once the busy cursor shows.
#include <benchmark/benchmark.h>

#include "shell/cursor.h"

namespace {

void reset_cursor() {
  cursor_ops = system_cursor_ops;
  current_cursor_kind = CURSOR_NORMAL;
  busy_due = BUSY_SHOW_AT_ONCE;
}

// After an ordinary kind: every request reads the clock and compares.
void BM_BusyRequestDuringTheDelay(benchmark::State &state) {
  reset_cursor();
  set_cursor_kind(CURSOR_ARROW);
  set_cursor_kind(CURSOR_BUSY);
  busy_due = BUSY_ARMED - 1;  // never due within the run
  for (auto _ : state) set_cursor_kind(CURSOR_BUSY);
  reset_cursor();
}
BENCHMARK(BM_BusyRequestDuringTheDelay);

// Once shown: the requests show it again at once.
void BM_BusyRequestWhileShown(benchmark::State &state) {
  reset_cursor();
  for (auto _ : state) set_cursor_kind(CURSOR_BUSY);
  reset_cursor();
}
BENCHMARK(BM_BusyRequestWhileShown);

}  // namespace

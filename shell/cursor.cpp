#include "shell/cursor.h"

#include <ctime>

#include "script/debugger.h"
#include "script/script_events.h"
#include "shell/window_options.h"

namespace {

void no_shape(int) {}

// Events whose handlers set cursors of their own unless the debugger is
// stopped and shows its windows; kind 9 never touches the cursor.
bool event_keeps_cursor() {
  switch (script_event_kind()) {
    case 9:
      return true;
    case 0:
    case 2:
    case 3:
    case 18:
    case 19:
    case 21:
      return (debugger_state & DEBUG_STOPPED) == 0;
    default:
      return false;
  }
}

void show_busy_now() {
  busy_due = BUSY_SHOW_AT_ONCE;
  current_cursor_kind = CURSOR_BUSY;
  cursor_ops.show_shape(CURSOR_BUSY);
}

void request_busy(int kind) {
  if (busy_cursor_suppressed != 0 && kind == CURSOR_BUSY && current_cursor_kind != CURSOR_BUSY)
    return;
  if (busy_due == BUSY_SHOW_AT_ONCE || current_cursor_kind == CURSOR_NORMAL ||
      kind == CURSOR_BUSY_NOW) {
    show_busy_now();
    return;
  }
  const int32_t now = cursor_ops.clock();
  if (current_cursor_kind != CURSOR_BUSY) {
    // Only the wish is recorded: the X cursor stays until the delay ends.
    current_cursor_kind = CURSOR_BUSY;
    busy_due = now + BUSY_DELAY_HUNDREDTHS;
  } else if (now >= busy_due || now < busy_due - BUSY_DELAY_HUNDREDTHS) {
    // Due, or the clock started again since the request.
    show_busy_now();
  }
}

}  // namespace

int16_t current_cursor_kind = CURSOR_NORMAL;
int16_t busy_cursor_suppressed;
int32_t busy_due;
constexpr CursorOps headless_cursor_ops = {cursor_clock_hundredths, no_shape};
CursorOps cursor_ops = headless_cursor_ops;

// Hundredths of a second since an arbitrary start, kept below 2^31 - the
// delay so that adding the delay cannot overflow: the count starts again
// every 194 days.
int32_t cursor_clock_hundredths() {
  constexpr int64_t kSecondsKept = int64_t{1} << 24;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int32_t>((now.tv_sec % kSecondsKept) * 100 + now.tv_nsec / 10000000);
}

void set_cursor_kind(int kind) {
  if (event_keeps_cursor()) return;
  if (kind == CURSOR_BUSY || kind == CURSOR_BUSY_NOW) {
    request_busy(kind);
    return;
  }
  if (window_options & WINDOW_OPTION_BOX_UP) return;
  if (kind >= 0) busy_due = BUSY_ARMED;
  cursor_ops.show_shape(kind);
  if (kind >= CURSOR_NORMAL) current_cursor_kind = static_cast<int16_t>(kind);
}

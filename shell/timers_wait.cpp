// The script's wait command runs the event loop until a deadline second.
#include "shell/event_loop.h"
#include "shell/timers.h"

namespace {

time_t time_base;

}  // namespace

time_t wait_deadline(time_t from, int64_t hundredths) {
  const time_t deadline = from + (hundredths + 50) / 100;
  return deadline < 1 ? 1 : deadline;
}

void set_time_base() { time_base = time(nullptr); }

void wait_until_base_offset(int64_t hundredths) {
  event_loop(nullptr, nullptr, wait_deadline(time_base, hundredths));
}

void wait_seconds(int64_t hundredths) {
  event_loop(nullptr, nullptr, wait_deadline(time(nullptr), hundredths));
}

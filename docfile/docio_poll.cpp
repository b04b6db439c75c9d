/*
 * Compares a clock reading with the deadline each gate carries, so gates run independently.
 */
#include "docfile/docio_poll.h"

#include <ctime>

namespace {

constexpr int64_t POLL_INTERVAL_MS = 10;

int64_t coarse_now_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool poll_gate_open(PollGate *gate) {
  int64_t now = coarse_now_ms();
  if (now < gate->next_ms) return false;
  // Counted from now, so missed intervals bring no burst of openings.
  gate->next_ms = now + POLL_INTERVAL_MS;
  return true;
}

// Rate limit of the polls that long file operations make (the interrupt
// keys, the busy cursor): a gate that opens at most once per 10 ms of a
// coarse monotonic clock, so a poll per field or per refill costs one
// clock read and a compare.
#ifndef VORLA_DOCFILE_DOCIO_POLL_H
#define VORLA_DOCFILE_DOCIO_POLL_H

#include <cstdint>

struct PollGate {
  int64_t next_ms;  // the gate opens when the clock reaches this
};

// True when the gate is open; it then closes for the next 10 ms.
bool poll_gate_open(PollGate *gate);
// Opens the gate for the next call (a new operation polls at once).
inline void poll_gate_reset(PollGate *gate) { gate->next_ms = 0; }

#endif

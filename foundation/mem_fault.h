// Allocation-failure injection, for tests. Every allocator of
// foundation/memory.h asks mem_fault_fails before it takes a block; once
// armed, the nth allocation from then on fails (and, when persistent,
// every one after it) exactly as a real shortage would: null, with error
// 21 posted by all but the quiet allocator. A shrink that keeps its block
// allocates nothing and is not counted. Compiled into every build: while
// disarmed it costs one test of a flag per allocation.
//
// A sweep arms for n = 1, 2, ... and runs the operation each time until an
// operation completes without the failure being reached (mem_fault_disarm
// gives 0).
#ifndef VORLA_FOUNDATION_MEM_FAULT_H
#define VORLA_FOUNDATION_MEM_FAULT_H

// Arms the injection: the `nth` allocation from now (1: the next one)
// fails; with `persistent` every later one fails too, until disarmed.
void mem_fault_arm(long nth, bool persistent);
// Disarms it. Returns how many allocations it failed.
long mem_fault_disarm();

// The injection's state. The allocators test `armed` inline: disarmed, a
// call would cost more than the test itself.
struct MemFault {
  bool armed;
  bool persistent;
  long countdown;  // allocations until the first failure, this one included
  long failed;
};
extern MemFault mem_fault;

// Counts one allocation of an armed injection; true when this one is to fail.
bool mem_fault_counts();
// For the allocators: true when this allocation is to fail.
inline bool mem_fault_fails() { return mem_fault.armed && mem_fault_counts(); }

#endif

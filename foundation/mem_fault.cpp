/*
 * Counts armed allocations down to the chosen one and tallies the failures.
 */
#include "foundation/mem_fault.h"

MemFault mem_fault;

void mem_fault_arm(long nth, bool persistent) { mem_fault = MemFault{nth > 0, persistent, nth, 0}; }

long mem_fault_disarm() {
  const long failed = mem_fault.failed;
  mem_fault = MemFault{};
  return failed;
}

bool mem_fault_counts() {
  if (mem_fault.countdown > 1) {
    mem_fault.countdown--;
    return false;
  }
  if (mem_fault.countdown == 1 || mem_fault.persistent) {
    // At zero a one-shot injection cannot fire again, though it stays armed.
    mem_fault.countdown = 0;
    mem_fault.failed++;
    return true;
  }
  return false;
}

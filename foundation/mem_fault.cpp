#include "foundation/mem_fault.h"

namespace {

struct MemFault {
  bool armed;
  bool persistent;
  long countdown;  // allocations until the first failure, this one included
  long failed;
};

MemFault fault;

}  // namespace

void mem_fault_arm(long nth, bool persistent) { fault = MemFault{nth > 0, persistent, nth, 0}; }

long mem_fault_disarm() {
  const long failed = fault.failed;
  fault = MemFault{};
  return failed;
}

bool mem_fault_fails() {
  if (!fault.armed) return false;
  if (fault.countdown > 1) {
    fault.countdown--;
    return false;
  }
  if (fault.countdown == 1 || fault.persistent) {
    fault.countdown = 0;
    fault.failed++;
    return true;
  }
  return false;
}

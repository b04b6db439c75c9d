// Allocation-failure sweeps: an operation is run once for each allocation
// it makes, that allocation failing (or, persistent, every one from it
// on), until a run gets through without meeting the failure. Each failed
// run is handed to a check; what the run left behind is the leak
// sanitizer's when the test process ends.
#ifndef VORLA_FOUNDATION_TESTS_MEM_SWEEP_H
#define VORLA_FOUNDATION_TESTS_MEM_SWEEP_H

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"

// No operation of the sweeps comes near this many allocations.
constexpr long MEM_SWEEP_LIMIT = 20000;

// Runs `operation()` (its 0/1 result) with allocation n failing for n = 1,
// 2, ..., and `check(result)` after each run that met the failure;
// `prepare()` runs unarmed before each run and the pending error is
// cleared. Returns the number of runs that met the failure: the
// allocations the operation makes. The run that met no failure is the
// caller's to check.
template <typename Prepare, typename Operation, typename Check>
long mem_sweep(bool persistent, Prepare prepare, Operation operation, Check check) {
  for (long n = 1; n <= MEM_SWEEP_LIMIT; n++) {
    prepare();
    pending_error = PendingError{};
    mem_fault_arm(n, persistent);
    const int result = operation();
    if (mem_fault_disarm() == 0) return n - 1;
    SCOPED_TRACE(testing::Message() << "allocation " << n << (persistent ? " and on" : ""));
    check(result);
    if (testing::Test::HasFailure()) return n;
  }
  ADD_FAILURE() << "the operation never got through";
  return MEM_SWEEP_LIMIT;
}

template <typename Operation, typename Check>
long mem_sweep(bool persistent, Operation operation, Check check) {
  return mem_sweep(
      persistent, [] {}, operation, check);
}

// The check most operations share: a run that failed posted error 21.
inline void expect_out_of_memory(int result) {
  if (result == 0) {
    EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  }
}

#endif

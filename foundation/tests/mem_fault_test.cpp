/*
 * Arms the allocation-failure injector and checks which allocation calls fail, what they post to
 * pending_error and how many failures mem_fault_disarm counts. The injector's count starts at the
 * arming, so blocks a test needs intact are allocated first. The armed failure and pending_error
 * outlive a test, so the fixture clears and restores them.
 */
#include "foundation/mem_fault.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

class MemFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pending_error;
    pending_error = PendingError{};
  }
  void TearDown() override {
    // Disarming here covers tests that end while still armed, whose setting would otherwise reach
    // the next test.
    mem_fault_disarm();
    pending_error = saved_;
  }
  PendingError saved_;
};

TEST_F(MemFaultTest, OnlyTheNthAllocationFails) {
  mem_fault_arm(2, false);
  void *first = mem_alloc_zero(8);
  void *second = mem_alloc_zero(8);
  void *third = mem_alloc_raw(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(pending_error.error_count, 1);
  EXPECT_EQ(mem_fault_disarm(), 1);
  mem_free_and_null(&first);
  mem_free_and_null(&third);
}

TEST_F(MemFaultTest, PersistentFailsEveryAllocationFromTheNth) {
  mem_fault_arm(1, true);
  void *block = nullptr;
  EXPECT_EQ(mem_alloc_zero(4), nullptr);
  EXPECT_EQ(mem_alloc_raw(4), nullptr);
  EXPECT_EQ(mem_realloc(nullptr, 4), nullptr);
  // With no block and size 0 the resize has to allocate, so it meets the failure too.
  EXPECT_EQ(mem_resize(&block, 0, 4), 0);
  const int x = 1;
  EXPECT_EQ(mem_dup_block(&x, &block, sizeof x), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(pending_error.error_count, 5);
  EXPECT_EQ(mem_fault_disarm(), 5);
  block = mem_alloc_zero(4);
  EXPECT_NE(block, nullptr);
  mem_free_and_null(&block);
}

TEST_F(MemFaultTest, QuietAllocationFailsWithoutAReport) {
  mem_fault_arm(1, false);
  EXPECT_EQ(mem_alloc_zero_quiet(4), nullptr);
  EXPECT_EQ(pending_error.error_count, 0);
  // The failure is counted here even though nothing was posted.
  EXPECT_EQ(mem_fault_disarm(), 1);
}

TEST_F(MemFaultTest, FailedReallocKeepsTheOldBlock) {
  auto *p = static_cast<unsigned char *>(mem_alloc_zero(4));
  p[0] = 7;
  mem_fault_arm(1, false);
  EXPECT_EQ(mem_realloc(p, 64), nullptr);
  EXPECT_EQ(p[0], 7);
  mem_free_and_null(&p);
}

// A shrink that keeps its block takes nothing from the allocator, so it
// cannot fail; one that moves must allocate.
TEST_F(MemFaultTest, OnlyAShrinkOfEightOrMoreAllocates) {
  auto *p = static_cast<unsigned char *>(mem_alloc_zero(20));
  p[0] = 5;
  mem_fault_arm(1, true);
  EXPECT_EQ(mem_resize(&p, 20, 13), 1);
  // The size passed is still 20 because the shrink to 13 left the block alone. Dropping 7 bytes
  // allocates nothing; dropping 8 does, hence the single failure counted below.
  EXPECT_EQ(mem_resize(&p, 20, 12), 0);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(mem_fault_disarm(), 1);
  mem_free_and_null(&p);
}

TEST_F(MemFaultTest, AnUnreachedFailureFailsNothing) {
  mem_fault_arm(3, false);
  void *block = mem_alloc_zero(4);
  EXPECT_EQ(mem_fault_disarm(), 0);
  mem_free_and_null(&block);
  EXPECT_EQ(pending_error.error_count, 0);
}

}  // namespace

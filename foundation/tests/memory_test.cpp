/*
 * Checks the allocation helpers both when the allocator refuses and when it delivers. The failing
 * cases ask for an impossible size and read the result from pending_error, which their fixture
 * clears and restores. The resize cases compare pointers and byte patterns to tell a block kept in
 * place from one that moved. The bulk limit is tested in a forked child, because it depends on a
 * process-wide setting.
 */
#include "foundation/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "foundation/errors.h"

// A failed allocation must come back as null, not abort the test run.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Far beyond what the machine can give, so the allocator refuses it.
constexpr size_t kImpossible = size_t{1} << 46;

class FailedAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pending_error;
    pending_error = PendingError{};
  }
  void TearDown() override { pending_error = saved_; }
  PendingError saved_;
};

TEST_F(FailedAllocation, PostsOutOfMemoryAndGivesNull) {
  EXPECT_EQ(mem_alloc_zero(kImpossible), nullptr);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(pending_error.error_count, 1);
}

TEST_F(FailedAllocation, KeepsAnEarlierPendingError) {
  report_error(12);
  EXPECT_EQ(mem_alloc_raw(kImpossible), nullptr);
  // The first code posted stays pending while the count still rises: 12 is kept, and the refused
  // allocation only makes the count 2.
  EXPECT_EQ(pending_error.pending_code, 12);
  EXPECT_EQ(pending_error.error_count, 2);
}

TEST_F(FailedAllocation, FailedResizeKeepsTheOldBlock) {
  unsigned char *p = static_cast<unsigned char *>(mem_alloc_zero(4));
  p[0] = 9;
  unsigned char *before = p;
  EXPECT_EQ(mem_resize(&p, 4, kImpossible), 0);
  // The owner's pointer must be untouched after a failure, or the old block could be neither read
  // nor freed.
  EXPECT_EQ(p, before);
  EXPECT_EQ(p[0], 9);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  mem_free_and_null(&p);
}

TEST_F(FailedAllocation, QuietAllocationPostsNothing) {
  EXPECT_EQ(mem_alloc_zero_quiet(kImpossible), nullptr);
  EXPECT_EQ(pending_error.error_count, 0);
}

// Gives byte i the value i + 1, so a lost or shifted byte shows up, and no byte is zero for the
// small sizes used here. The caller frees the block.
unsigned char *filled_block(size_t n) {
  auto *p = static_cast<unsigned char *>(mem_alloc_zero(n));
  for (size_t i = 0; i < n; i++) p[i] = static_cast<unsigned char>(i + 1);
  return p;
}

// Bulk requests stay below the fixed ceiling, and below half of an
// address-space limit when one is set (in a child, which only asks).
TEST(MemBulk, TheLimitIsTheCeilingOrHalfTheAddressSpace) {
  EXPECT_TRUE(mem_bulk_fits(0));
  EXPECT_TRUE(mem_bulk_fits(uint64_t{64} << 20));
  EXPECT_FALSE(mem_bulk_fits(MEM_BULK_CEILING + 1));
  EXPECT_FALSE(mem_bulk_fits(UINT64_MAX));
  // Empties the stdio buffers so the child does not inherit a copy of unwritten output.
  fflush(nullptr);
  // Lowering the limit in a child leaves the test process with its own address space limit.
  pid_t child = fork();
  if (child == 0) {
    struct rlimit space;
    getrlimit(RLIMIT_AS, &space);
    // A 2 GiB limit puts the half at 1 GiB, so one byte more than 1 GiB must be refused while 1
    // MiB still fits. Only the soft limit changes.
    space.rlim_cur = uint64_t{2} << 30;
    // Exit status 2 means the limit could not be set, 1 a wrong answer and 0 success. _exit skips
    // the exit handlers and buffers inherited from the parent.
    if (setrlimit(RLIMIT_AS, &space) != 0) _exit(2);
    _exit(!mem_bulk_fits((uint64_t{1} << 30) + 1) && mem_bulk_fits(uint64_t{1} << 20) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(MemResize, ShrinkBySevenOrLessKeepsTheBlock) {
  unsigned char *p = filled_block(20);
  unsigned char *before = p;
  ASSERT_EQ(mem_resize(&p, 20, 13), 1);
  EXPECT_EQ(p, before);
  // All 20 bytes are still there to read, since a shrink to 13 does not give the tail back.
  for (int i = 0; i < 20; i++) EXPECT_EQ(p[i], i + 1);
  mem_free_and_null(&p);
}

TEST(MemResize, ShrinkByEightMovesThePrefix) {
  unsigned char *p = filled_block(20);
  unsigned char *before = p;
  ASSERT_EQ(mem_resize(&p, 20, 12), 1);
  // The new block is taken while the old one is still held.
  EXPECT_NE(p, before);
  for (int i = 0; i < 12; i++) EXPECT_EQ(p[i], i + 1);
  mem_free_and_null(&p);
}

TEST(MemResize, GrowthIsZeroFilledAndKeepsContents) {
  unsigned char *p = filled_block(10);
  // A non-zero pattern in the old part makes the zeros of the new part, bytes 10 to 15,
  // distinguishable from it.
  std::memset(p, 0xab, 10);
  ASSERT_EQ(mem_resize(&p, 10, 16), 1);
  for (int i = 0; i < 10; i++) EXPECT_EQ(p[i], 0xab);
  for (int i = 10; i < 16; i++) EXPECT_EQ(p[i], 0);
  mem_free_and_null(&p);
}

TEST(MemResize, SizeZeroFreesAndClearsOwner) {
  unsigned char *p = filled_block(8);
  EXPECT_EQ(mem_resize(&p, 8, 0), 1);
  EXPECT_EQ(p, nullptr);
}

TEST(MemResize, FromNoBlockAllocatesZeroed) {
  unsigned char *p = nullptr;
  ASSERT_EQ(mem_resize(&p, 0, 5), 1);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 5; i++) EXPECT_EQ(p[i], 0);
  mem_free_and_null(&p);
}

TEST(MemResize, SameSizeDoesNothing) {
  unsigned char *p = filled_block(9);
  unsigned char *before = p;
  EXPECT_EQ(mem_resize(&p, 9, 9), 1);
  EXPECT_EQ(p, before);
  mem_free_and_null(&p);
}

TEST(MemDupBlock, NullSourceOrZeroSizeStoresNullAndSucceeds) {
  int x = 7;
  // Starting from a non-null pointer shows that null is really stored. It points at a local
  // variable, so the call must overwrite it without freeing it.
  void *out = &x;
  EXPECT_EQ(mem_dup_block(nullptr, &out, 4), 1);
  EXPECT_EQ(out, nullptr);
  out = &x;
  EXPECT_EQ(mem_dup_block(&x, &out, 0), 1);
  EXPECT_EQ(out, nullptr);
}

TEST(MemDupBlock, CopiesTheBytes) {
  const char src[] = "vorla";
  void *out = nullptr;
  // sizeof counts the closing NUL, so 6 bytes are copied and the result can be compared as a C
  // string.
  ASSERT_EQ(mem_dup_block(src, &out, sizeof src), 1);
  EXPECT_STREQ(static_cast<char *>(out), "vorla");
  mem_free_and_null(&out);
}

TEST(MemFreeAndNull, NullOwnerIsANoOp) {
  void *p = nullptr;
  EXPECT_EQ(mem_free_and_null(&p), &p);
  EXPECT_EQ(p, nullptr);
}

TEST(MemAllocRaw, LastByteIsZero) {
  auto *p = static_cast<unsigned char *>(mem_alloc_raw(32));
  ASSERT_NE(p, nullptr);
  // Only the final byte is checked; the other 31 are not read, as a raw block promises nothing
  // about them here.
  EXPECT_EQ(p[31], 0);
  mem_free_and_null(&p);
}

TEST(MemRealloc, SizeZeroGivesAOneByteBlock) {
  void *p = mem_realloc(nullptr, 0);
  ASSERT_NE(p, nullptr);
  // Size 0 still yields a block that must be freed, unlike mem_resize, where size 0 frees the
  // block and clears the owner.
  p = mem_realloc(p, 0);
  ASSERT_NE(p, nullptr);
  mem_free_and_null(&p);
}

}  // namespace

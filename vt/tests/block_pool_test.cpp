// The counted objects' pool: zero-filled blocks by size class, carved
// from large blocks and reused once given back.
#include "vt/base/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "vt/base/numbers.h"
#include "vt/base/vt_memory.h"

namespace {

bool all_zero(const void *block, size_t size) {
  const auto *bytes = static_cast<const uint8_t *>(block);
  for (size_t i = 0; i < size; i++) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(VtBlockPoolTest, SizesGoToClassesOfSixteenBytesUpTo256) {
  const struct {
    size_t size;
    int sizeClass;
  } cases[] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {255, 16}, {256, 16}, {257, 0}, {4096, 0}};
  for (const auto &c : cases) EXPECT_EQ(vt_block_class(c.size), c.sizeClass) << c.size;
}

// Past several large blocks, every block is apart from the others and
// zero-filled, also when it comes back from the list written over.
TEST(VtBlockPoolTest, BlocksAreDistinctZeroFilledAndReused) {
  VtBlockPool pool{};
  std::vector<void *> taken;
  std::set<uintptr_t> starts;
  for (int i = 0; i < 3000; i++) {
    const int sizeClass = 1 + i % VT_BLOCK_CLASSES;
    const size_t size = static_cast<size_t>(sizeClass) * VT_BLOCK_STEP;
    void *block = vt_block_take(&pool, sizeClass);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % VT_BLOCK_STEP, 0u);
    EXPECT_TRUE(all_zero(block, size)) << i;
    std::memset(block, 0xa5, size);
    starts.insert(reinterpret_cast<uintptr_t>(block));
    taken.push_back(block);
  }
  EXPECT_EQ(starts.size(), taken.size());
  for (int i = 0; i < 3000; i += 2) vt_block_give(&pool, taken[i], 1 + i % VT_BLOCK_CLASSES);
  // The last given back of the class comes first, zero-filled again.
  void *again = vt_block_take(&pool, 1 + 2998 % VT_BLOCK_CLASSES);
  EXPECT_EQ(again, taken[2998]);
  EXPECT_TRUE(all_zero(again, static_cast<size_t>(1 + 2998 % VT_BLOCK_CLASSES) * VT_BLOCK_STEP));
  vt_block_pool_clear(&pool);
  EXPECT_EQ(pool.largeBlocks, nullptr);
}

// Gives and takes mixed: the list hands back the blocks last given first,
// each once, zero-filled, before it carves new ones. The least blocks hold
// fewer links than the others.
TEST(VtBlockPoolTest, ListsGiveBackTheLastGivenFirst) {
  for (const int sizeClass : {1, 3}) {
    const size_t size = static_cast<size_t>(sizeClass) * VT_BLOCK_STEP;
    VtBlockPool pool{};
    std::vector<void *> held;
    std::vector<void *> given;  // the list as it should be, head last
    std::set<void *> made;
    // Takes (t) and gives (g) of the newest held block.
    for (const char step : std::string("tttttgggtggtttggggtgtgttttgggg")) {
      if (step == 'g') {
        std::memset(held.back(), 0x5a, size);
        vt_block_give(&pool, held.back(), sizeClass);
        given.push_back(held.back());
        held.pop_back();
        continue;
      }
      void *block = vt_block_take(&pool, sizeClass);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(all_zero(block, size)) << sizeClass;
      if (given.empty()) {
        EXPECT_TRUE(made.insert(block).second) << sizeClass;
      } else {
        EXPECT_EQ(block, given.back()) << sizeClass;
        given.pop_back();
      }
      held.push_back(block);
    }
    EXPECT_TRUE(held.empty());
    vt_block_pool_clear(&pool);
  }
}

// Each take is one allocation to the failure injection, from the list, from
// the carved rest, or with a new large block.
TEST(VtBlockPoolTest, EachTakeCanFailWithError21) {
  VtBlockPool pool{};
  void *kept = vt_block_take(&pool, 2);
  ASSERT_NE(kept, nullptr);
  vt_block_give(&pool, kept, 2);
  for (int sizeClass : {2, 3}) {
    pending_error = PendingError{};
    mem_fault_arm(1, false);
    EXPECT_EQ(vt_block_take(&pool, sizeClass), nullptr) << sizeClass;
    EXPECT_EQ(mem_fault_disarm(), 1);
    EXPECT_EQ(pending_error.pending_code, 21);
  }
  vt_block_pool_clear(&pool);
  pending_error = PendingError{};
  mem_fault_arm(1, false);
  EXPECT_EQ(vt_block_take(&pool, 1), nullptr);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(pending_error.pending_code, 21);
  pending_error = PendingError{};
  EXPECT_NE(vt_block_take(&pool, 2), nullptr);
  vt_block_pool_clear(&pool);
}

// Table blocks given back are kept whole and taken again, the last given
// first, before the system is asked; a take from the list is still one
// allocation to the failure injection.
TEST(VtBlockPoolTest, TableBlocksAreKeptAndTakenAgain) {
  VtBlockPool pool{};
  void *first = vt_table_block_take(&pool);
  void *second = vt_table_block_take(&pool);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::memset(first, 0x5a, VT_TABLE_BLOCK);
  std::memset(second, 0x5a, VT_TABLE_BLOCK);
  vt_table_block_give(&pool, first);
  vt_table_block_give(&pool, second);
  pending_error = PendingError{};
  mem_fault_arm(1, false);
  EXPECT_EQ(vt_table_block_take(&pool), nullptr);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(pending_error.pending_code, 21);
  pending_error = PendingError{};
  EXPECT_EQ(vt_table_block_take(&pool), second);
  EXPECT_EQ(vt_table_block_take(&pool), first);
  vt_table_block_give(&pool, first);
  vt_table_block_give(&pool, second);
  vt_block_pool_clear(&pool);
  EXPECT_EQ(pool.tableBlocks, nullptr);
}

// A counted object remembers its block's class (none in the sanitizer
// build) and a copy keeps its own.
TEST(VtBlockPoolTest, ObjectsKnowTheirBlocks) {
  VtDouble *made = vt_new<VtDouble>(2.5);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->blockClass, VT_POOL_OBJECTS ? vt_block_class(sizeof(VtDouble)) : 0);
  const VtDouble copy(*made);
  EXPECT_EQ(copy.blockClass, 0);
  EXPECT_EQ(copy.GetValue(), 2.5);
  made->Release();
  VtDouble *next = vt_new<VtDouble>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetValue(), 0.0);
  next->Release();
}

}  // namespace

#include "vt/base/block_pool.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"

VtBlockPool vt_object_blocks;

namespace {

// A large block: one link, then room for 4,095 blocks of the least size.
constexpr size_t kLargeBlock = 64 * 1024;
constexpr size_t kLink = VT_BLOCK_STEP;

bool add_large_block(VtBlockPool *pool) {
  auto *large = static_cast<uint8_t *>(mem_alloc_zero(kLargeBlock));
  if (large == nullptr) return false;
  std::memcpy(large, &pool->largeBlocks, sizeof pool->largeBlocks);
  pool->largeBlocks = large;
  pool->carve = large + kLink;
  pool->carveLeft = kLargeBlock - kLink;
  return true;
}

// Frees a list of blocks linked through their first words.
void free_linked(void *block) {
  while (block != nullptr) {
    void *next;
    std::memcpy(&next, block, sizeof next);
    mem_free_and_null(&block);
    block = next;
  }
}

}  // namespace

void *vt_block_carve(VtBlockPool *pool, int sizeClass) {
  const size_t size = static_cast<size_t>(sizeClass) * VT_BLOCK_STEP;
  if (pool->carveLeft < size) {
    // The new large block is this take's one allocation.
    if (!add_large_block(pool)) return nullptr;
  } else if (mem_fault_fails()) {
    return vt_block_refuse();
  }
  // Carved room was zero-filled with its large block and never used.
  void *block = pool->carve;
  pool->carve += size;
  pool->carveLeft -= size;
  return block;
}

void *vt_block_refuse() {
  mem_report_out_of_memory();
  return nullptr;
}

void *vt_table_block_take(VtBlockPool *pool) {
  void *block = pool->tableBlocks;
  if (block == nullptr) return mem_alloc_raw(VT_TABLE_BLOCK);
  if (mem_fault_fails()) return vt_block_refuse();
  std::memcpy(&pool->tableBlocks, block, sizeof pool->tableBlocks);
  return block;
}

void vt_table_block_give(VtBlockPool *pool, void *block) {
  std::memcpy(block, &pool->tableBlocks, sizeof pool->tableBlocks);
  pool->tableBlocks = block;
}

void vt_block_pool_clear(VtBlockPool *pool) {
  free_linked(pool->largeBlocks);
  free_linked(pool->tableBlocks);
  *pool = VtBlockPool{};
}

// Blocks for counted objects: chart graphs are many small objects made and
// freed together, for which the system allocator's zero-filled blocks cost
// more than the objects' own work. A pool hands out zero-filled blocks in
// sizes of 16-byte steps up to 256 bytes, carved from large blocks of
// foundation/memory.h and kept, once given back, on a list per size for
// the next of that size. Large blocks are never returned one by one: a
// pool holds the most its objects ever took, until it is cleared.
//
// The pool also keeps the blocks of the reading archive's tables once
// given back: a load's table is large and freed whole, and the system
// allocator returns its room to the kernel, so that the next load would
// fault in every page of it anew.
//
// Each block taken is one allocation to the failure injection
// (foundation/mem_fault.h): a failure gives null with error 21 posted, as
// a block of its own would.
#ifndef VORLA_VT_BASE_BLOCK_POOL_H
#define VORLA_VT_BASE_BLOCK_POOL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/mem_fault.h"

constexpr int VT_BLOCK_STEP = 16;
constexpr int VT_BLOCK_CLASSES = 16;
constexpr int VT_CACHE_LINE = 64;  // what one prefetch fetches
constexpr size_t VT_TABLE_BLOCK = 8192;

struct VtBlockPool {
  void *freeBlocks[VT_BLOCK_CLASSES + 1];  // by size class, linked by VtFreeLink
  uint8_t *carve;                          // the unused rest of the newest large block
  size_t carveLeft;
  void *largeBlocks;  // linked through each one's first word
  void *tableBlocks;  // given back, of VT_TABLE_BLOCK bytes, linked likewise
};

// The size class of a block of `size` bytes (1 for 1 to 16 bytes, ...), or
// 0 when the pool does not serve that size.
constexpr int vt_block_class(size_t size) {
  return size <= static_cast<size_t>(VT_BLOCK_STEP * VT_BLOCK_CLASSES)
             ? static_cast<int>((size + VT_BLOCK_STEP - 1) / VT_BLOCK_STEP)
             : 0;
}
// A zero-filled block of the class from fresh room, or null: the class's
// list is empty.
void *vt_block_carve(VtBlockPool *pool, int sizeClass);
// Null, with error 21 posted: the failure injection refused a block.
void *vt_block_refuse();

// A list's blocks link, in their first two words, the next block and the
// one after it, so that a take can ask for the block two ahead: finding
// the next block alone would wait for each block in turn to arrive.
struct VtFreeLink {
  void *next;
  void *afterNext;
};

// A zero-filled block of the class (1 to VT_BLOCK_CLASSES), or null.
// Inline: most blocks come from a class's list, and with the class known
// where it is called the zeroing is a few stores.
inline void *vt_block_take(VtBlockPool *pool, int sizeClass) {
  void *block = pool->freeBlocks[sizeClass];
  if (block == nullptr) return vt_block_carve(pool, sizeClass);
  if (mem_fault_fails()) return vt_block_refuse();
  VtFreeLink link;
  std::memcpy(&link, block, sizeof link);
  pool->freeBlocks[sizeClass] = link.next;
  // The new head was asked for by the take before; ask for the one after
  // it, which a later take fills: a graph made after another was freed
  // finds its blocks scattered beyond the caches.
  const auto ahead = reinterpret_cast<uintptr_t>(link.afterNext);
  for (int line = 0; line < sizeClass * VT_BLOCK_STEP; line += VT_CACHE_LINE)
    __builtin_prefetch(reinterpret_cast<const void *>(ahead + static_cast<uintptr_t>(line)), 1);
  // A step at a time, unrolled: with the class known where it is called
  // (an object, a tree's node) a run of stores, where a fill of a length
  // known only at run time would be a call costing more than the steps.
  auto *at = static_cast<uint8_t *>(block);
#pragma GCC unroll 16
  for (int i = 0; i < sizeClass; i++) std::memset(at + i * VT_BLOCK_STEP, 0, VT_BLOCK_STEP);
  return block;
}
// Gives a block taken from the pool back to its class's list. The head it
// goes before was given last, so its link is most likely still cached.
inline void vt_block_give(VtBlockPool *pool, void *block, int sizeClass) {
  VtFreeLink link{pool->freeBlocks[sizeClass], nullptr};
  if (link.next != nullptr) std::memcpy(&link.afterNext, link.next, sizeof link.afterNext);
  std::memcpy(block, &link, sizeof link);
  pool->freeBlocks[sizeClass] = block;
}
// A block of VT_TABLE_BLOCK bytes, not zero-filled, or null.
void *vt_table_block_take(VtBlockPool *pool);
// Keeps a block of vt_table_block_take for the next take.
void vt_table_block_give(VtBlockPool *pool, void *block);
// Frees every large block and table block: no block taken may still be
// in use.
void vt_block_pool_clear(VtBlockPool *pool);

// The counted objects' pool (vt/base/vt_memory.h). The chart library runs
// on the program's one thread.
extern VtBlockPool vt_object_blocks;

#endif

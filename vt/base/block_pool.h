// Blocks for counted objects: chart graphs are many small objects made and
// freed together, for which the system allocator's zero-filled blocks cost
// more than the objects' own work. A pool hands out zero-filled blocks in
// sizes of 16-byte steps up to 256 bytes, carved from large blocks of
// foundation/memory.h and kept, once given back, on a list per size for
// the next of that size. Large blocks are never returned one by one: a
// pool holds the most its objects ever took, until it is cleared.
//
// Each block taken is one allocation to the failure injection
// (foundation/mem_fault.h): a failure gives null with error 21 posted, as
// a block of its own would.
#ifndef VORLA_VT_BASE_BLOCK_POOL_H
#define VORLA_VT_BASE_BLOCK_POOL_H

#include <cstddef>
#include <cstdint>

constexpr int VT_BLOCK_STEP = 16;
constexpr int VT_BLOCK_CLASSES = 16;

struct VtBlockPool {
  void *freeBlocks[VT_BLOCK_CLASSES + 1];  // by size class; a block's first word links the next
  uint8_t *carve;                          // the unused rest of the newest large block
  size_t carveLeft;
  void *largeBlocks;  // linked through each one's first word
};

// The size class of a block of `size` bytes (1 for 1 to 16 bytes, ...), or
// 0 when the pool does not serve that size.
constexpr int vt_block_class(size_t size) {
  return size <= static_cast<size_t>(VT_BLOCK_STEP * VT_BLOCK_CLASSES)
             ? static_cast<int>((size + VT_BLOCK_STEP - 1) / VT_BLOCK_STEP)
             : 0;
}
// A zero-filled block of the class (1 to VT_BLOCK_CLASSES), or null.
void *vt_block_take(VtBlockPool *pool, int sizeClass);
// Gives a block taken from the pool back to its class's list.
void vt_block_give(VtBlockPool *pool, void *block, int sizeClass);
// Frees every large block: no block taken may still be in use.
void vt_block_pool_clear(VtBlockPool *pool);

// The counted objects' pool (vt/base/vt_memory.h). The chart library runs
// on the program's one thread.
extern VtBlockPool vt_object_blocks;

#endif

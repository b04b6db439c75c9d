#include "vt/base/index_table.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

// Every block is full: a new one, then the entry.
int VtIndexTable::AddBlock(void *value, int32_t extra) {
  // The list of blocks doubles when it is full (a power of two).
  if ((blockCount & (blockCount - 1)) == 0) {
    const size_t old = sizeof(VtIndexEntry *) * static_cast<size_t>(blockCount);
    const size_t bigger = blockCount == 0 ? sizeof(VtIndexEntry *) : old * 2;
    if (!mem_resize(&blocks, old, bigger)) return VT_NO_MEMORY;
  }
  auto *block = static_cast<VtIndexEntry *>(
      mem_alloc_raw(sizeof(VtIndexEntry) * static_cast<size_t>(kBlockSize)));
  if (block == nullptr) return VT_NO_MEMORY;
  blocks[blockCount++] = block;
  return Add(value, extra);
}

void VtIndexTable::Clear() {
  for (int i = 0; i < blockCount; i++) mem_free_and_null(&blocks[i]);
  mem_free_and_null(&blocks);
  blockCount = 0;
  count = 0;
}

#include "vt/base/index_table.h"

#include "vt/base/block_list.h"
#include "vt/base/status.h"

// Every block is full: a new one, then the entry.
int VtIndexTable::AddBlock(void *value, int32_t extra) {
  if (vt_block_list_add(&blocks, &blockCount, kBlockSize) == nullptr) return VT_NO_MEMORY;
  return Add(value, extra);
}

void VtIndexTable::Clear() {
  vt_block_list_free(&blocks, &blockCount);
  count = 0;
}

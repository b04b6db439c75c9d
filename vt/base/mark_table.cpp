#include "vt/base/mark_table.h"

#include <cstdint>

#include "vt/base/block_list.h"

bool VtMarkTable::AddKeyBlock() {
  // Indices are stored as 32-bit counts.
  if (count > static_cast<uint32_t>(INT32_MAX) - kKeyBlockSize) return false;
  return vt_block_list_add(&keyBlocks, &keyBlockCount, kKeyBlockSize) != nullptr;
}

void VtMarkTable::Clear() {
  vt_block_list_free(&keyBlocks, &keyBlockCount);
  count = 0;
}

#include "vt/base/mark_table.h"

#include <cstdint>

#include "vt/base/block_list.h"

namespace {

// The key blocks of the largest table cleared last, for the next one:
// storing a large graph again would otherwise take its blocks afresh
// from the system each time, and fault them in page by page. Keys past a
// table's count are never read, so a block's old keys need no clearing.
// The chart library runs on the program's one thread.
struct VtSpareKeyBlocks {
  VtObject ***blocks;
  int count;
};
VtSpareKeyBlocks spare_key_blocks{};

}  // namespace

bool VtMarkTable::AddKeyBlock() {
  // Indices are stored as 32-bit counts.
  if (count > static_cast<uint32_t>(INT32_MAX) - kKeyBlockSize) return false;
  if (keyBlockCount == 0 && spare_key_blocks.count > 0) {
    keyBlocks = spare_key_blocks.blocks;
    keyBlockCount = spare_key_blocks.count;
    spare_key_blocks = {};
  }
  if ((count >> kKeyBlockBits) < static_cast<uint32_t>(keyBlockCount)) return true;
  return vt_block_list_add(&keyBlocks, &keyBlockCount, kKeyBlockSize) != nullptr;
}

void VtMarkTable::Clear() {
  // The larger list is kept, the smaller freed.
  if (keyBlockCount > spare_key_blocks.count) {
    vt_block_list_free(&spare_key_blocks.blocks, &spare_key_blocks.count);
    spare_key_blocks = {keyBlocks, keyBlockCount};
    keyBlocks = nullptr;
    keyBlockCount = 0;
  }
  vt_block_list_free(&keyBlocks, &keyBlockCount);
  count = 0;
}

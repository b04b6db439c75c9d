#include "vt/base/hash_table.h"

#include <cstring>

#include "foundation/memory.h"
#include "vt/base/block_list.h"
#include "vt/base/status.h"

namespace {

constexpr int kFirstCapacity = 64;

}  // namespace

// The table is full or has no slots yet: it grows, then takes the key.
int VtHashTable::GrowAndAdd(uint64_t key, int32_t *index, bool *added) {
  const int status = Grow();
  if (status != VT_OK) return status;
  const uint32_t at = Probe(key);
  *added = slots[at] == 0;
  *index = *added ? Insert(at, key) : slots[at] - 1;
  return VT_OK;
}

// Blocks for at least `keysWanted` keys.
bool VtHashTable::AddKeyBlocks(int keysWanted) {
  while (keyBlockCount * kKeyBlockSize < keysWanted) {
    if (vt_block_list_add(&keyBlocks, &keyBlockCount, kKeyBlockSize) == nullptr) return false;
  }
  return true;
}

// Doubles the slots; the keys stay where they are.
int VtHashTable::Grow() {
  const int bigger = capacity == 0 ? kFirstCapacity : capacity * 2;
  if (bigger <= 0 || !AddKeyBlocks(bigger / 4)) return VT_NO_MEMORY;
  // Zeroed by a write: a fresh page the system gives zero-filled would
  // first be read (a fault mapping the shared zero page), then written (a
  // second fault copying it).
  const size_t bytes = sizeof(int32_t) * static_cast<size_t>(bigger);
  auto *fresh = static_cast<int32_t *>(mem_alloc_raw(bytes));
  if (fresh == nullptr) return VT_NO_MEMORY;
  std::memset(fresh, 0, bytes);
  mem_free_and_null(&slots);
  slots = fresh;
  capacity = bigger;
  // The keys are apart: each goes to the first free slot from its home,
  // with no key read to compare.
  const auto mask = static_cast<uint32_t>(capacity - 1);
  for (int i = 0; i < count; i++) {
    uint32_t at = Home(Key(i), mask);
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = i + 1;
  }
  return VT_OK;
}

void VtHashTable::Clear() {
  mem_free_and_null(&slots);
  vt_block_list_free(&keyBlocks, &keyBlockCount);
  capacity = 0;
  count = 0;
}

#include "vt/base/hash_table.h"

#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

constexpr int kFirstCapacity = 64;

}  // namespace

// The table is full or has no slots yet: it grows, then takes the key.
int VtHashTable::GrowAndAdd(uint64_t key, int32_t *index, bool *added) {
  const int status = Grow();
  if (status != VT_OK) return status;
  const uint32_t at = Probe(key);
  *added = slots[at].index < 0;
  *index = *added ? Insert(at, key) : slots[at].index;
  return VT_OK;
}

// Doubles the slots and the keys' block; the keys stay where they are.
int VtHashTable::Grow() {
  const int bigger = capacity == 0 ? kFirstCapacity : capacity * 2;
  if (bigger <= 0) return VT_NO_MEMORY;
  const int keysWanted = bigger / 2;
  if (!mem_resize(&keys, sizeof(uint64_t) * static_cast<size_t>(keyCapacity),
                  sizeof(uint64_t) * static_cast<size_t>(keysWanted))) {
    return VT_NO_MEMORY;
  }
  keyCapacity = keysWanted;
  const size_t size = sizeof(VtHashSlot) * static_cast<size_t>(bigger);
  auto *fresh = static_cast<VtHashSlot *>(mem_alloc_raw(size));
  if (fresh == nullptr) return VT_NO_MEMORY;
  // All bits set: every slot free.
  std::memset(fresh, 0xff, size);
  mem_free_and_null(&slots);
  slots = fresh;
  capacity = bigger;
  for (int i = 0; i < count; i++) slots[Probe(keys[i])] = VtHashSlot{i, TagOf(keys[i])};
  return VT_OK;
}

void VtHashTable::Clear() {
  mem_free_and_null(&slots);
  mem_free_and_null(&keys);
  capacity = 0;
  count = 0;
  keyCapacity = 0;
}

#include "vt/base/hash_table.h"

#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

constexpr int kFirstCapacity = 64;

// Blocks are 16-byte aligned: the bits above those give the slot, and the
// number of the 16 MB region, spread, moves far regions apart.
uint32_t home(uint64_t key, uint32_t mask) {
  return static_cast<uint32_t>((key >> 4) + (key >> 24) * 0x9e3779b97f4a7c15ULL) & mask;
}

uint32_t tag_of(uint64_t key) { return static_cast<uint32_t>(key >> 4); }

}  // namespace

// The slot holding the key's index, or the free one where it would go.
uint32_t VtHashTable::Probe(uint64_t key) const {
  const auto mask = static_cast<uint32_t>(capacity - 1);
  const uint32_t tag = tag_of(key);
  uint32_t at = home(key, mask);
  while (slots[at].index >= 0 && (slots[at].tag != tag || keys[slots[at].index] != key)) {
    at = (at + 1) & mask;
  }
  return at;
}

int VtHashTable::FindOrAdd(uint64_t key, int32_t *index, bool *added) {
  uint32_t at = 0;
  if (capacity > 0) {
    at = Probe(key);
    if (slots[at].index >= 0) {
      *index = slots[at].index;
      *added = false;
      return VT_OK;
    }
  }
  // At most half full: probes stay short.
  if ((count + 1) * 2 > capacity) {
    const int status = Grow();
    if (status != VT_OK) return status;
    at = Probe(key);
  }
  keys[count] = key;
  slots[at] = VtHashSlot{count, tag_of(key)};
  *index = count++;
  *added = true;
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
  for (int i = 0; i < count; i++) slots[Probe(keys[i])] = VtHashSlot{i, tag_of(keys[i])};
  return VT_OK;
}

void VtHashTable::Clear() {
  mem_free_and_null(&slots);
  mem_free_and_null(&keys);
  capacity = 0;
  count = 0;
  keyCapacity = 0;
}

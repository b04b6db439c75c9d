#include "vt/base/hash_table.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

constexpr int kFirstCapacity = 16;

// Mixes the key's bits so that aligned addresses spread over the table.
uint64_t mix(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

const VtHashEntry *VtHashTable::Find(uint64_t key) const {
  if (capacity == 0) return nullptr;
  const uint64_t mask = static_cast<uint64_t>(capacity) - 1;
  for (uint64_t i = mix(key) & mask;; i = (i + 1) & mask) {
    const VtHashEntry &e = entries[i];
    if (!e.used) return nullptr;
    if (e.key == key) return &e;
  }
}

int VtHashTable::Grow() {
  const int bigger = capacity == 0 ? kFirstCapacity : capacity * 2;
  if (bigger <= 0) return VT_NO_MEMORY;
  auto *fresh =
      static_cast<VtHashEntry *>(mem_alloc_zero(static_cast<size_t>(bigger) * sizeof(VtHashEntry)));
  if (fresh == nullptr) return VT_NO_MEMORY;
  const uint64_t mask = static_cast<uint64_t>(bigger) - 1;
  for (int i = 0; i < capacity; i++) {
    if (!entries[i].used) continue;
    uint64_t at = mix(entries[i].key) & mask;
    while (fresh[at].used) at = (at + 1) & mask;
    fresh[at] = entries[i];
  }
  mem_free_and_null(&entries);
  entries = fresh;
  capacity = bigger;
  return VT_OK;
}

int VtHashTable::Insert(uint64_t key, uintptr_t value, int32_t extra) {
  // At most half full: probes stay short.
  if ((count + 1) * 2 > capacity) {
    int status = Grow();
    if (status != VT_OK) return status;
  }
  const uint64_t mask = static_cast<uint64_t>(capacity) - 1;
  uint64_t at = mix(key) & mask;
  while (entries[at].used) at = (at + 1) & mask;
  entries[at] = VtHashEntry{key, value, extra, true};
  count++;
  return VT_OK;
}

void VtHashTable::Clear() {
  mem_free_and_null(&entries);
  capacity = 0;
  count = 0;
}

#include "vt/base/index_table.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

constexpr int kFirstCapacity = 64;

}  // namespace

int VtIndexTable::Add(void *value, int32_t extra) {
  if (count == capacity) {
    const int bigger = capacity == 0 ? kFirstCapacity : capacity * 2;
    if (bigger <= 0 || !mem_resize(&entries, sizeof(VtIndexEntry) * static_cast<size_t>(capacity),
                                   sizeof(VtIndexEntry) * static_cast<size_t>(bigger))) {
      return VT_NO_MEMORY;
    }
    capacity = bigger;
  }
  entries[count++] = VtIndexEntry{value, extra};
  return VT_OK;
}

void VtIndexTable::Clear() {
  mem_free_and_null(&entries);
  capacity = 0;
  count = 0;
}

#include "vt/base/class_table.h"

#include <algorithm>

#include "foundation/memory.h"

namespace {

constexpr int kFirstCapacity = 64;

}  // namespace

// Room up to the serial, at least doubled: the new slots come zero-filled.
bool VtClassTable::Grow(int serial) {
  const int bigger = std::max({serial + 1, capacity * 2, kFirstCapacity});
  const auto old = sizeof(int32_t) * static_cast<size_t>(capacity);
  if (!mem_resize(&slots, old, sizeof(int32_t) * static_cast<size_t>(bigger))) return false;
  capacity = bigger;
  return true;
}

void VtClassTable::Clear() {
  mem_free_and_null(&slots);
  capacity = 0;
  count = 0;
}

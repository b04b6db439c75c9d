/*
 * Grows a table's block through mem_resize and records the new room only once that has succeeded.
 */
#include "foundation/table_room.h"

#include <algorithm>
#include <cassert>

#include "foundation/memory.h"

int mem_reserve(void **owner, size_t entry_size, size_t needed, size_t *room, size_t most) {
  assert(needed <= most);
  if (needed <= *room) return 1;
  constexpr size_t FIRST_ROOM = 8;
  // Room 8, needed 9 and most 12 give 16, cut to 12; needed <= most keeps the cut from falling
  // below needed.
  const size_t grown = std::min(most, std::max({needed, 2 * *room, FIRST_ROOM}));
  if (!mem_resize(owner, *room * entry_size, grown * entry_size)) return 0;
  *room = grown;
  return 1;
}

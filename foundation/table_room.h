// Tables that grow one entry at a time: their room grows in doublings, so
// that filling a table of n entries copies O(n) bytes in all. Whatever
// allocates or replaces a table keeps its room beside its count.
#ifndef VORLA_FOUNDATION_TABLE_ROOM_H
#define VORLA_FOUNDATION_TABLE_ROOM_H

#include <cstddef>

// Makes the owner's table, with room for `*room` entries of `entry_size`
// bytes, hold at least `needed` (at most `most`): when it must grow the
// room at least doubles. New entries are zero-filled. 1 on success with
// *room updated; 0 on failure (error 21), the table and room as they were.
// A room of 0 means the owner holds no block.
int mem_reserve(void **owner, size_t entry_size, size_t needed, size_t *room, size_t most);

template <typename T, typename Room>
int mem_reserve(T **owner, size_t needed, Room *room, size_t most) {
  size_t grown = *room;
  if (!mem_reserve(reinterpret_cast<void **>(owner), sizeof(T), needed, &grown, most)) return 0;
  *room = static_cast<Room>(grown);
  return 1;
}

#endif

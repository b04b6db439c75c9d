/*
 * Grows an array of block pointers with no stored capacity: the count alone tells when the array
 * is full, and a failure leaves the count as it was.
 */
#include "vt/base/block_list.h"

#include "foundation/memory.h"

bool vt_block_list_append(void ***blocks, int *count, void *block) {
  const int n = *count;
  // Zero or a power of two means full: at 4 blocks the room doubles to 8, which then serves counts
  // 5 to 7.
  if ((n & (n - 1)) == 0) {
    const size_t old = sizeof(void *) * static_cast<size_t>(n);
    if (!mem_resize(blocks, old, n == 0 ? sizeof(void *) : old * 2)) return false;
  }
  (*blocks)[n] = block;
  *count = n + 1;
  return true;
}

void *vt_block_list_add(void ***blocks, int *count, size_t bytes) {
  void *block = mem_alloc_raw(bytes);
  if (block == nullptr) return nullptr;
  if (vt_block_list_append(blocks, count, block)) return block;
  mem_free_and_null(&block);
  return nullptr;
}

void vt_block_list_free(void ***blocks, int *count) {
  for (int i = 0; i < *count; i++) mem_free_and_null(&(*blocks)[i]);
  mem_free_and_null(blocks);
  *count = 0;
}

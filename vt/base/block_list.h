// Lists of fixed blocks that never move, for the archive's tables that
// grow a block at a time: the list of blocks doubles when it is full (its
// length a power of two), the blocks themselves stay where they are.
#ifndef VORLA_VT_BASE_BLOCK_LIST_H
#define VORLA_VT_BASE_BLOCK_LIST_H

#include <cstddef>

// Appends a new block of `bytes` (not zeroed) to the list of `*count`
// blocks and gives it; null, the list as it was, when memory runs out.
void *vt_block_list_add(void ***blocks, int *count, size_t bytes);

// Appends `block` to the list of `*count` blocks; false, the list as it
// was, when memory runs out (the block stays the caller's).
bool vt_block_list_append(void ***blocks, int *count, void *block);

// Frees every block and the list; the count goes to 0.
void vt_block_list_free(void ***blocks, int *count);

template <typename T>
T *vt_block_list_add(T ***blocks, int *count, size_t n) {
  return static_cast<T *>(
      vt_block_list_add(reinterpret_cast<void ***>(blocks), count, sizeof(T) * n));
}
template <typename T>
bool vt_block_list_append(T ***blocks, int *count, T *block) {
  return vt_block_list_append(reinterpret_cast<void ***>(blocks), count, block);
}
template <typename T>
void vt_block_list_free(T ***blocks, int *count) {
  vt_block_list_free(reinterpret_cast<void ***>(blocks), count);
}

#endif

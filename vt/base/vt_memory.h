// Chart objects and their buffers live in the application's memory blocks
// (foundation/memory.h): an object is constructed in a zero-filled block
// and destroyed in place before its block is freed. A failed block gives
// null (error 21 posted), which the library turns into status VT_NO_MEMORY.
//
// Counted objects (those derived from VtObject) of up to 256 bytes take
// their blocks from the objects' pool (vt/base/block_pool.h), and each
// remembers its size class to give the block back. The sanitizer build
// gives every object a block of its own, so that a leaked or freed object
// is found as itself.
#ifndef VORLA_VT_BASE_VT_MEMORY_H
#define VORLA_VT_BASE_VT_MEMORY_H

#include <new>
#include <type_traits>
#include <utility>

#include "foundation/memory.h"
#include "vt/base/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool VT_POOL_OBJECTS = false;
#else
constexpr bool VT_POOL_OBJECTS = true;
#endif

// The size class of T's blocks, 0 for a block of its own.
template <typename T>
constexpr int vt_pool_class() {
  if constexpr (VT_POOL_OBJECTS && requires(T * object) { object->blockClass; }) {
    return vt_block_class(sizeof(T));
  } else {
    return 0;
  }
}

// A zero-filled block of `size` bytes for a small part of a counted object
// (a tree's node), from the objects' pool when it serves the size; null
// with error 21 posted.
inline void *vt_part_alloc(size_t size) {
  const int sizeClass = VT_POOL_OBJECTS ? vt_block_class(size) : 0;
  return sizeClass != 0 ? vt_block_take(&vt_object_blocks, sizeClass) : mem_alloc_zero(size);
}
// Frees a block of `size` bytes from vt_part_alloc and clears the owner.
template <typename T>
void vt_part_free(T **owner, size_t size) {
  const int sizeClass = VT_POOL_OBJECTS ? vt_block_class(size) : 0;
  if (sizeClass != 0 && *owner != nullptr) {
    vt_block_give(&vt_object_blocks, *owner, sizeClass);
    *owner = nullptr;
  } else {
    mem_free_and_null(owner);
  }
}

// A block of VT_TABLE_BLOCK bytes (not zero-filled) for a reading
// archive's table, kept by the objects' pool once freed; null with error
// 21 posted.
inline void *vt_table_alloc() {
  return VT_POOL_OBJECTS ? vt_table_block_take(&vt_object_blocks) : mem_alloc_raw(VT_TABLE_BLOCK);
}
// Frees a block from vt_table_alloc and clears the owner.
template <typename T>
void vt_table_free(T **owner) {
  if (VT_POOL_OBJECTS && *owner != nullptr) {
    vt_table_block_give(&vt_object_blocks, *owner);
    *owner = nullptr;
  } else {
    mem_free_and_null(owner);
  }
}

// A new T built from `args` in a block of its own, or null.
template <typename T, typename... Args>
T *vt_new(Args &&...args) {
  constexpr int sizeClass = vt_pool_class<T>();
  void *block =
      sizeClass != 0 ? vt_block_take(&vt_object_blocks, sizeClass) : mem_alloc_zero(sizeof(T));
  if (block == nullptr) return nullptr;
  T *object = ::new (block) T(std::forward<Args>(args)...);
  if constexpr (sizeClass != 0) object->blockClass = sizeClass;
  return object;
}

// Destroys an object made by vt_new (through its virtual destructor when
// it has one) and frees its block. Null does nothing.
template <typename T>
void vt_delete(T *object) {
  if (object == nullptr) return;
  void *block;
  if constexpr (std::is_polymorphic_v<T>) {
    block = dynamic_cast<void *>(object);
  } else {
    block = object;
  }
  int sizeClass = 0;
  if constexpr (requires { object->blockClass; }) sizeClass = object->blockClass;
  object->~T();
  if (sizeClass != 0) {
    vt_block_give(&vt_object_blocks, block, sizeClass);
  } else {
    mem_free_and_null(&block);
  }
}

#endif

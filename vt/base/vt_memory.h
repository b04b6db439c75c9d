// Chart objects and their buffers live in the application's memory blocks
// (foundation/memory.h): an object is constructed in a zero-filled block
// and destroyed in place before its block is freed. A failed block gives
// null (error 21 posted), which the library turns into status 1100.
#ifndef VORLA_VT_BASE_VT_MEMORY_H
#define VORLA_VT_BASE_VT_MEMORY_H

#include <new>
#include <type_traits>
#include <utility>

#include "foundation/memory.h"

// A new T built from `args` in a block of its own, or null.
template <typename T, typename... Args>
T *vt_new(Args &&...args) {
  void *block = mem_alloc_zero(sizeof(T));
  if (block == nullptr) return nullptr;
  return ::new (block) T(std::forward<Args>(args)...);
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
  object->~T();
  mem_free_and_null(&block);
}

#endif

// Heap blocks of the application. A failed allocation posts error 21
// (out of memory) to the pending-error slot and gives null; blocks are freed
// through the owner's pointer, which is cleared at the same time. Blocks
// carry no header: whoever resizes one passes its old size. They are the C
// heap's, so a block may be handed to a library that frees it with free()
// (an XImage's data).
//
// Memory policy: library code takes heap memory only from here. Standard
// containers, strings, smart pointers, std::function and `new` throw on a
// failed allocation, which nothing catches (the program would end instead
// of posting error 21), and malloc and its kin bypass the failure
// injection of foundation/mem_fault.h, so the sweeps cannot reach them.
// tools/check-memory (run by ./test.sh) enforces this; the files that still
// use them are listed in tools/memory-exceptions.txt, a list that only
// shrinks. Tests, tools and benchmarks may use the standard library.
#ifndef VORLA_FOUNDATION_MEMORY_H
#define VORLA_FOUNDATION_MEMORY_H

#include <cstddef>
#include <cstdint>

// Allocation

// A zero-filled block of `size` bytes, or null with error 21 posted.
void *mem_alloc_zero(size_t size);
// A block of `size` (at least 1) bytes whose last byte is 0 and the rest
// undefined, or null with error 21 posted.
void *mem_alloc_raw(size_t size);
// A zero-filled block, or null without any report: for callers that handle
// the failure themselves (data-file loaders, start-up).
void *mem_alloc_zero_quiet(size_t size);
// Stores a new copy of `size` bytes of `src` through `out`; 1 on success.
// A null source or size 0 stores null and succeeds. On failure stores null,
// posts error 21 and gives 0.
int mem_dup_block(const void *src, void **out, size_t size);

// Release and resize

// Frees the block the owner's pointer holds (if any) and clears the
// pointer. The only way blocks are freed. Returns `owner`.
template <typename T>
T **mem_free_and_null(T **owner);
void **mem_free_and_null(void **owner);
// Resizes the owner's block from `old_size` to `new_size` bytes: size 0
// frees it; a shrink by at most 7 bytes keeps the block as it is; growth is
// zero-filled. 1 on success; 0 on failure, the old block still owned.
// Pass old size 0 exactly when the owner holds no block.
int mem_resize(void **owner, size_t old_size, size_t new_size);
// The system reallocation: a null block is allocated fresh, size 0 counts
// as 1. On failure posts error 21 and gives null; the old block is kept.
void *mem_realloc(void *block, size_t new_size);

// Bulk requests

// The most one operation may set out to allocate in bulk (an array fill, a
// put into a range): this ceiling, or half the physical memory or of the
// address-space limit when that is less. A request past it gives error 21
// before anything is allocated, rather than exhausting memory on the way.
constexpr uint64_t MEM_BULK_CEILING = uint64_t{4} << 30;
// 1 when `bytes` lies within that limit. Posts nothing.
int mem_bulk_fits(uint64_t bytes);

template <typename T>
T **mem_free_and_null(T **owner) {
  mem_free_and_null(reinterpret_cast<void **>(owner));
  return owner;
}

template <typename T>
int mem_resize(T **owner, size_t old_size, size_t new_size) {
  return mem_resize(reinterpret_cast<void **>(owner), old_size, new_size);
}

#endif

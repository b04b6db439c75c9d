/*
 * Wraps the C heap so that every request first passes the failure injection. The quiet allocator
 * leaves a failure to its caller, while the others post the error themselves. The bulk check only
 * compares a size with limits and reserves nothing.
 */
#include "foundation/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"

namespace {

// The system allocators, failing on purpose while a test has armed the
// injection (foundation/mem_fault.h).
void *system_calloc(size_t size) {
  // calloc may give null for zero bytes, which would look like a failure.
  return mem_fault_fails() ? nullptr : std::calloc(size ? size : 1, 1);
}

void *system_malloc(size_t size) { return mem_fault_fails() ? nullptr : std::malloc(size); }

}  // namespace

void *mem_alloc_zero(size_t size) {
  void *block = system_calloc(size);
  if (!block) mem_report_out_of_memory();
  return block;
}

void *mem_alloc_raw(size_t size) {
  if (size == 0) size = 1;
  auto *block = static_cast<unsigned char *>(system_malloc(size));
  if (!block) {
    mem_report_out_of_memory();
    return nullptr;
  }
  // Size is at least 1 here, so the index cannot wrap.
  block[size - 1] = 0;
  return block;
}

void *mem_alloc_zero_quiet(size_t size) { return system_calloc(size); }

int mem_dup_block(const void *src, void **out, size_t size) {
  *out = nullptr;
  if (!src || size == 0) return 1;
  void *copy = system_malloc(size);
  if (!copy) {
    mem_report_out_of_memory();
    return 0;
  }
  std::memcpy(copy, src, size);
  *out = copy;
  return 1;
}

void **mem_free_and_null(void **owner) {
  std::free(*owner);
  *owner = nullptr;
  return owner;
}

int mem_resize(void **owner, size_t old_size, size_t new_size) {
  if (new_size == 0) {
    mem_free_and_null(owner);
    return 1;
  }
  // From 20 bytes, 13 stays in place but 12 takes a new block.
  if (*owner && new_size <= old_size && old_size - new_size <= 7) return 1;
  auto *block = static_cast<unsigned char *>(system_malloc(new_size));
  if (!block) {
    mem_report_out_of_memory();
    return 0;
  }
  if (new_size > old_size) std::memset(block + old_size, 0, new_size - old_size);
  // With old size 0 nothing is copied or freed, so a held block would leak.
  if (old_size) {
    std::memcpy(block, *owner, old_size < new_size ? old_size : new_size);
    std::free(*owner);
  }
  *owner = block;
  return 1;
}

void *mem_realloc(void *block, size_t new_size) {
  // realloc to size 0 may free the block, yet callers rely on null meaning it was kept.
  void *moved = mem_fault_fails() ? nullptr : std::realloc(block, new_size ? new_size : 1);
  if (!moved) mem_report_out_of_memory();
  return moved;
}

int mem_bulk_fits(uint64_t bytes) {
  // Each step can only lower the limit: 6 GiB of memory gives 3, then a 4 GiB address-space limit
  // gives 2.
  uint64_t limit = MEM_BULK_CEILING;
  long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0)
    limit = std::min(limit, static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size) / 2);
  struct rlimit space;
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
    limit = std::min(limit, static_cast<uint64_t>(space.rlim_cur) / 2);
  return bytes <= limit;
}

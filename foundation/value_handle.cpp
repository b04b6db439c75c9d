// The payload handle table. A handle is (generation << 24) | index, with
// index 1 to 0xffffff (0 is no handle). Entries live in pages that never
// move, so a handle's entry stays put for its whole life. Freed entries
// queue first in, first out, so an entry is reused as late as possible and
// a dead handle is told apart by its generation for as long as possible.
#include <cassert>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"

namespace {

constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kPageEntries = 4096;
constexpr uint32_t kPageCount = (kIndexMask + 1) / kPageEntries;

struct HandleEntry {
  void *target;        // null while free
  uint32_t next_free;  // index of the next free entry, 0 at the end
  uint8_t generation;
  uint8_t kind;  // 0 while free
};

struct HandleTable {
  HandleEntry *pages[kPageCount];
  uint32_t next_unused;  // first index never handed out
  uint32_t free_head;    // oldest freed entry, 0 when none
  uint32_t free_tail;
  size_t live;
};

HandleTable table = {{}, 1, 0, 0, 0};

HandleEntry *entry_at(uint32_t index) {
  HandleEntry *page = table.pages[index / kPageEntries];
  return page ? &page[index % kPageEntries] : nullptr;
}

// The entry a live handle names, or null.
HandleEntry *live_entry(uint32_t handle) {
  uint32_t index = handle & kIndexMask;
  if (index == 0 || index >= table.next_unused) return nullptr;
  HandleEntry *e = entry_at(index);
  if (!e || e->kind == 0 || e->generation != (handle >> kIndexBits)) return nullptr;
  return e;
}

// An entry index for a new handle, or 0 with error 21 posted.
uint32_t take_index() {
  if (table.free_head) {
    uint32_t index = table.free_head;
    table.free_head = entry_at(index)->next_free;
    if (!table.free_head) table.free_tail = 0;
    return index;
  }
  uint32_t index = table.next_unused;
  if (index > kIndexMask) {
    mem_report_out_of_memory();
    return 0;
  }
  HandleEntry *&page = table.pages[index / kPageEntries];
  if (!page) {
    page = static_cast<HandleEntry *>(mem_alloc_zero(kPageEntries * sizeof(HandleEntry)));
    if (!page) return 0;
  }
  table.next_unused++;
  return index;
}

}  // namespace

uint32_t value_handle_new(void *target, ValueHandleKind kind) {
  assert(target && kind);
  uint32_t index = take_index();
  if (!index) return 0;
  HandleEntry *e = entry_at(index);
  e->target = target;
  e->kind = kind;
  e->next_free = 0;
  table.live++;
  return (uint32_t{e->generation} << kIndexBits) | index;
}

void *value_handle_get(uint32_t handle, ValueHandleKind kind) {
  HandleEntry *e = live_entry(handle);
  return e && e->kind == kind ? e->target : nullptr;
}

void value_handle_retarget(uint32_t handle, void *target) {
  HandleEntry *e = live_entry(handle);
  assert(e && target);
  if (e && target) e->target = target;
}

void value_handle_release(uint32_t handle) {
  HandleEntry *e = live_entry(handle);
  if (!e) return;
  uint32_t index = handle & kIndexMask;
  e->target = nullptr;
  e->kind = 0;
  e->generation++;
  e->next_free = 0;
  if (table.free_tail)
    entry_at(table.free_tail)->next_free = index;
  else
    table.free_head = index;
  table.free_tail = index;
  table.live--;
}

size_t value_handle_live_count() { return table.live; }

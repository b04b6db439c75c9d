// Building an axis: the entries of the visible indexes from a first one,
// pixel after pixel until the axis is full, in the axis's own array or,
// once that is full, in the shared scratch block that follows the largest
// axis built so far.
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "sheetwin/axis.h"
#include "sheetwin/axis_impl.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int kGrowth = 256;
// Entry counts are 16-bit.
constexpr int kMostEntries = 0x7fff;

AxisEntry *shared_entries = nullptr;
int shared_capacity = 0;

bool in_shared(const SheetAxis *axis) {
  return axis->entries != nullptr && axis->entries == shared_entries;
}

// Grows the shared block by kGrowth entries; an axis built in it follows.
// False, reporting nothing, when memory is short.
bool grow_shared(SheetAxis *axis) {
  const size_t bytes = sizeof(AxisEntry) * static_cast<size_t>(shared_capacity + kGrowth);
  auto *block = static_cast<AxisEntry *>(mem_alloc_zero_quiet(bytes));
  if (block == nullptr) return false;
  if (shared_entries != nullptr)
    std::memcpy(block, shared_entries, sizeof(AxisEntry) * static_cast<size_t>(shared_capacity));
  const bool follows = in_shared(axis);
  mem_free_and_null(&shared_entries);
  shared_entries = block;
  shared_capacity += kGrowth;
  if (follows) axis->entries = shared_entries;
  return true;
}

// Room for one more entry: the own array while it has room, else the
// shared block (the own array's entries move there).
void make_room(SheetAxis *axis) {
  if (in_shared(axis) || axis->count < axis->capacity) return;
  if (axis->count > 0)
    std::memcpy(shared_entries, axis->entries,
                sizeof(AxisEntry) * static_cast<size_t>(axis->count));
  mem_free_and_null(&axis->entries);
  axis->entries = shared_entries;
  axis->capacity = 0;
}

void append(WindowRecord *window, SheetAxis *axis, int index, int32_t first_pixel, int32_t width,
            int is_row) {
  make_room(axis);
  AxisEntry &entry = axis->entries[axis->count];
  entry.index = static_cast<int16_t>(index);
  entry.first_pixel = first_pixel;
  entry.last_pixel = first_pixel + width - 1;
  entry.flags = 0;
  const int32_t twips = axis_twips_of(axis_size_list(window, is_row), index, is_row);
  entry.size = axis_device_size(window, twips, is_row);
  if (axis->count == 0) {
    entry.position = axis->start + axis->gap_device;
  } else {
    const AxisEntry &previous = axis->entries[axis->count - 1];
    entry.position = previous.position + previous.size;
  }
  axis->count++;
}

// last_full and partial once the build stopped at `index` with `added`
// entries made by this call.
void note_last_full(SheetAxis *axis, int index, int added) {
  axis->partial = 0;
  axis->last_full = static_cast<int16_t>(index);
  if (added <= 1) return;
  const AxisEntry &last = axis->entries[axis->count - 1];
  if (last.last_pixel <= axis->end) return;
  // Only the trailing grid line cut: the entry still counts as shown.
  if (last.last_pixel - axis->gap <= axis->end) {
    axis->partial = 1;
    return;
  }
  axis->last_full = axis->entries[axis->count - 2].index;
}

}  // namespace

AxisEntry *axis_shared_entries() { return shared_entries; }

int axis_scratch_capacity() { return shared_capacity; }

void axis_build(WindowRecord *window, SheetAxis *axis, int first, int last, AxisSizeFn size,
                int is_row, int check_breaks) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const int continuous = tail != nullptr ? tail->layout.continuous : 1;
  const WorksheetDocument *document = win_document(window);
  last = std::min(last, kMostEntries);
  axis->limit = axis->end + 1;
  int32_t next =
      axis->count > 0 ? axis->entries[axis->count - 1].last_pixel + 1 : axis->start + axis->gap;
  int added = 0;
  int i = first;
  for (;; i++) {
    if (i > last) {
      i = last;
      axis->limit = axis->count > 0 ? axis->entries[axis->count - 1].last_pixel + 1 : 0;
      break;
    }
    if (axis->count >= kMostEntries) break;
    if (axis->count >= shared_capacity && !grow_shared(axis)) break;
    const bool page_end = check_breaks && is_page_break(document, i, is_row, continuous);
    const int32_t width = size(window, i);
    if (width <= 0) {
      if (page_end && added > 0) {
        if (!continuous) {
          axis->limit = next;
          break;
        }
        axis->entries[axis->count - 1].flags |= AXIS_PAGE_END;
      }
    } else {
      append(window, axis, i, next, width, is_row);
      added++;
      AxisEntry &entry = axis->entries[axis->count - 1];
      next = entry.last_pixel + 1;
      if (next > axis->end + 1) break;
      if (page_end) {
        if (!continuous) {
          axis->limit = next;
          break;
        }
        entry.flags |= AXIS_PAGE_END;
      }
    }
    if (i == last) {
      axis->limit = axis->count > 0 ? axis->entries[axis->count - 1].last_pixel + 1 : 0;
      break;
    }
  }
  axis->last_built = static_cast<int16_t>(i);
  note_last_full(axis, i, added);
}

void axis_keep_entries(SheetAxis *axis) {
  if (!in_shared(axis)) return;
  axis->entries = nullptr;
  axis->capacity = 0;
  if (axis->count == 0) return;
  const size_t bytes = sizeof(AxisEntry) * static_cast<size_t>(axis->count);
  auto *own = static_cast<AxisEntry *>(mem_alloc_zero_quiet(bytes));
  if (own == nullptr) {
    axis->count = 0;
    return;
  }
  std::memcpy(own, shared_entries, bytes);
  axis->entries = own;
  axis->capacity = axis->count;
}

void axis_anchor_last(WindowRecord *window, SheetAxis *axis, AxisSizeFn size, int minimum_index) {
  int e = std::max<int>(axis->last_full, minimum_index);
  int32_t frozen_end;
  if (axis->title_count > 0)
    frozen_end = axis->entries[axis->title_count - 1].last_pixel;
  else if (axis->count > 0)
    frozen_end = axis->entries[0].first_pixel - 1;
  else
    frozen_end = axis->start + axis->gap - 1;
  int64_t total = int64_t{frozen_end} + size(window, e);
  while (e > minimum_index) {
    total += size(window, e - 1);
    if (total > axis->end) break;
    e--;
  }
  axis->scroll_index = static_cast<int16_t>(e);
}

void axis_free(SheetAxis *axis) {
  if (!in_shared(axis)) mem_free_and_null(&axis->entries);
  axis->entries = nullptr;
  axis->count = axis->capacity = axis->title_count = 0;
  axis->limit = 0;
}

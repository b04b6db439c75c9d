// The cell ranges of the front worksheet window's selection, collected
// for commands that act on each in turn.
#include "foundation/memory.h"
#include "script/args.h"
#include "sheet/current_window.h"
#include "sheet/sheet_view.h"

namespace {

// Copies the cell ranges of the front view's selection into one static array and hands them out in
// turn. Call sel_collect_ranges first, then sel_next_range until it gives null, then
// sel_free_ranges. Returned pointers lead into that array, so don't keep them past the next
// collect or free.
constexpr int GROWTH = 5;

struct SelectionRanges {
  SheetBounds *ranges;
  int capacity;
  int count;
  int next;
};

SelectionRanges collected = {nullptr, 0, 0, 0};

}  // namespace

int sel_collect_ranges() {
  collected.count = collected.next = 0;
  const SheetView *view = sheet_front_view();
  if (view == nullptr) return 0;
  for (const SelectionItem *item = &view->sel.head; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    if (collected.count == collected.capacity) {
      const size_t old_size = sizeof(SheetBounds) * collected.capacity;
      if (!mem_resize(&collected.ranges, old_size, old_size + sizeof(SheetBounds) * GROWTH)) break;
      // Raised after the resize succeeds, so it matches the block: the sixth range takes it from 5
      // to 10.
      collected.capacity += GROWTH;
    }
    collected.ranges[collected.count++] = {item->first_row, item->last_row, item->first_column,
                                           item->last_column};
  }
  return collected.count;
}

const SheetBounds *sel_next_range() {
  if (collected.next >= collected.count) return nullptr;
  return &collected.ranges[collected.next++];
}

void sel_free_ranges() {
  mem_free_and_null(&collected.ranges);
  // Capacity returns to 0 with the pointer, so the next collect allocates afresh.
  collected = {nullptr, 0, 0, 0};
}

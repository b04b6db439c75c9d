// The cell ranges of the front worksheet window's selection, collected
// for commands that act on each in turn.
#include "foundation/memory.h"
#include "script/args.h"
#include "sheetwin/selection.h"
#include "shell/window_registry.h"

namespace {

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
  WindowRecord *window = find_window(0);
  if (window == nullptr) return 0;
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    if (collected.count == collected.capacity) {
      const size_t old_size = sizeof(SheetBounds) * collected.capacity;
      if (!mem_resize(&collected.ranges, old_size, old_size + sizeof(SheetBounds) * GROWTH)) break;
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
  collected = {nullptr, 0, 0, 0};
}

// A list box of 30,000 rows: scrolling to the end, a Shift-click over
// every row, and collapsing and expanding an outline parent of them all.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"

namespace {

// Each benchmark builds its own list outside the timed loop, drives the list box functions on it
// directly and destroys it at the end. filled_list adds the rows, writes their outline levels,
// sizes the box and lays it out. An iteration runs a full cycle, from top to end or from collapsed
// to expanded, so it can be repeated on the same list.
constexpr int kRows = 30000;
constexpr int kShift = 0x02;

ControlRecord *filled_list(bool outline) {
  ControlRecord *list = create_list_box();
  for (int i = 0; i < kRows; i++) {
    LenString p[PSTR_MAX_LEN + 2];
    ctl_add_item(list, c_to_pstr(("Row " + std::to_string(i)).c_str(), p), ITEM_GROWTH);
    // In an outline, row 0 keeps level 0 and rows 1 to 29,999 get level 1, which puts them all
    // under row 0.
    list->items[i].level = outline && i > 0 ? 1 : 0;
  }
  if (outline) listbox_set_flags(list, LISTBOX_COLUMNS, 0);
  ctl_set_bounds(list, 0, 0, 399, 199);
  listbox_layout(list);
  return list;
}

void BM_ListBoxScrollToEnd(benchmark::State &state) {
  ControlRecord *list = filled_list(false);
  for (auto _ : state) {
    listbox_scroll_to(list, 0, nullptr);
    listbox_scroll_to(list, kRows - 1, nullptr);
  }
  ctl_destroy(nullptr, &list);
}
BENCHMARK(BM_ListBoxScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_ListBoxShiftClickAll(benchmark::State &state) {
  ControlRecord *list = filled_list(false);
  listbox_set_flags(list, LISTBOX_MULTIPLE, 0);
  for (auto _ : state) {
    listbox_scroll_to(list, 0, nullptr);
    // Read after the scroll; the click lands one unit inside the rectangle's first corner.
    const int32_t *first = list->items[0].rect;
    listbox_press(list, first[0] + 1, first[1] + 1, 0, nullptr);
    listbox_release(list, first[0] + 1, first[1] + 1, 0, nullptr);
    listbox_scroll_to(list, kRows - 1, nullptr);
    const int32_t *last = list->items[kRows - 1].rect;
    listbox_press(list, last[0] + 1, last[1] + 1, kShift, nullptr);
    listbox_release(list, last[0] + 1, last[1] + 1, kShift, nullptr);
  }
  ctl_destroy(nullptr, &list);
}
BENCHMARK(BM_ListBoxShiftClickAll)->Unit(benchmark::kMillisecond);

void BM_ListBoxCollapseExpand(benchmark::State &state) {
  ControlRecord *list = filled_list(true);
  // The levels were written straight into the items, so the outline is worked out here, before the
  // first collapse.
  listbox_recompute_outline(list, nullptr);
  for (auto _ : state) {
    listbox_set_expanded(list, 0, 0, nullptr);
    listbox_set_expanded(list, 0, 1, nullptr);
  }
  ctl_destroy(nullptr, &list);
}
BENCHMARK(BM_ListBoxCollapseExpand)->Unit(benchmark::kMillisecond);

}  // namespace

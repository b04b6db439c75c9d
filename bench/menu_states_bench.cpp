// The menu states of a full bar (every command number with a state, in
// nine menus) for a worksheet window in front whose selection holds 1,000
// cell ranges, as the idle tick computes them (target: under 1 ms a
// tick). The bar is shown once; the "shown" counter stays 1 when later
// ticks change nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/menu_bar.h"
#include "script/menu_states.h"
#include "sheet/document.h"
#include "sheetwin/worksheet_window.h"
#include "shell/menu_state_source.h"

namespace {

constexpr int kRanges = 1000;
constexpr int kMenus = 9;
constexpr int kItemsPerMenu = 30;

int shown = 0;

void count_shown(MenuBar *bar) {
  shown++;
  bar->flags &= ~MENU_CHANGE_BITS;
  for (int m = 0; m < bar->count; m++) {
    bar->menus[m].flags &= ~MENU_CHANGE_BITS;
    for (int i = 0; i < bar->menus[m].count; i++) bar->menus[m].items[i].flags &= ~MENU_CHANGE_BITS;
  }
}

void fill_nothing(WorksheetDocument *) {}

// 1,000 ranges of two cells down the first columns.
void select_ranges(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  list_free_all(&tail->sel.head);
  for (int i = 0; i < kRanges; i++) {
    SelectionItem item{};
    item.kind = SEL_ITEM_CELLS;
    item.first_row = static_cast<int16_t>(2 * i);
    item.last_row = static_cast<int16_t>(2 * i + 1);
    if (i == 0)
      tail->sel.head = item;
    else
      sel_list_add(&tail->sel.head, &item);
  }
  tail->sel.current = &tail->sel.head;
}

struct FullBar {
  std::vector<std::vector<MenuItem>> items;
  std::vector<Menu> menus;
  MenuBar bar{};

  FullBar() : items(kMenus), menus(kMenus) {
    int command = 1;
    for (int m = 0; m < kMenus; m++) {
      for (int i = 0; i < kItemsPerMenu; i++, command++) {
        MenuItem item{};
        const std::string label = "Item " + std::to_string(command);
        LenString text[PSTR_MAX_LEN + 2];
        item.label = pstr_dup(c_to_pstr(label.c_str(), text));
        item.command = static_cast<int16_t>(command);
        items[m].push_back(item);
      }
      menus[m] = Menu{};
      menus[m].items = items[m].data();
      menus[m].count = menus[m].capacity = kItemsPerMenu;
    }
    bar.menus = menus.data();
    bar.count = bar.capacity = kMenus;
  }
  ~FullBar() {
    for (auto &menu : items)
      for (MenuItem &item : menu) mem_free_and_null(&item.label);
  }
};

void BM_MenuStatesWithManyRanges(benchmark::State &state) {
  SheetBenchWindow bench;
  if (const char *why = sheet_bench_start(&bench, 800, 600, fill_nothing)) {
    state.SkipWithError(why);
    return;
  }
  const MenuStateHooks saved_hooks = menu_state_hooks;
  MenuBar *saved_bar = menu_active_bar;
  menu_state_source_install();
  menu_state_hooks.apply_changes = count_shown;
  select_ranges(bench.window);
  FullBar full;
  menu_active_bar = &full.bar;
  shown = 0;
  for (auto _ : state) menu_update_states();
  state.counters["ranges"] = kRanges;
  state.counters["shown"] = shown;
  menu_active_bar = saved_bar;
  menu_state_hooks = saved_hooks;
  list_free_all(&sheetwin_tail(bench.window)->sel.head);
  sheet_bench_close(&bench);
}
BENCHMARK(BM_MenuStatesWithManyRanges)->Unit(benchmark::kMicrosecond);

}  // namespace

// The items of a list-type control: filling a sorted list box with
// 30,000 texts, and sorting them all again from reversed order.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

constexpr int kItems = 30000;

// 7919 shares no factor with 30000, so the products modulo kItems give every number from 0 to
// 29999 once: i = 4 gives 31676 % 30000 = 1676. The largest product, about 238 million, still fits
// an int.
std::vector<std::string> shuffled_texts() {
  std::vector<std::string> out;
  for (int i = 0; i < kItems; i++) out.push_back("Item " + std::to_string((i * 7919) % kItems));
  return out;
}

void BM_FillSortedListBox(benchmark::State &state) {
  const std::vector<std::string> texts = shuffled_texts();
  std::vector<std::vector<LenString>> blocks;
  std::vector<LenString *> pointers;
  for (const std::string &t : texts) {
    blocks.emplace_back(PSTR_MAX_LEN + 2);
    // The pointer stays good while blocks grows, since moving an inner vector keeps its heap
    // buffer.
    pointers.push_back(c_to_pstr(t.c_str(), blocks.back().data()));
  }
  for (auto _ : state) {
    // Creating and destroying the list box is timed along with the filling.
    ControlRecord *list = create_list_box();
    list->flags |= CONTROL_VARIANT;  // sorted
    ctl_add_items(list, pointers.data(), kItems);
    ctl_destroy(nullptr, &list);
  }
  state.counters["items/s"] = benchmark::Counter(static_cast<double>(kItems) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillSortedListBox)->Unit(benchmark::kMillisecond);

void BM_SortItems(benchmark::State &state) {
  const std::vector<std::string> texts = shuffled_texts();
  ControlRecord *list = create_list_box();
  for (const std::string &t : texts) {
    LenString p[PSTR_MAX_LEN + 2];
    ctl_add_item(list, c_to_pstr(t.c_str(), p), ITEM_GROWTH);
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Swaps mirrored pairs, 0 with 29999 up to 14999 with 15000, untimed. The first pass reverses
    // the shuffled order, later ones what the previous sort left.
    for (int i = 0; i < kItems / 2; i++) std::swap(list->items[i], list->items[kItems - 1 - i]);
    state.ResumeTiming();
    ctl_sort_items(list->items, kItems);
  }
  ctl_destroy(nullptr, &list);
}
BENCHMARK(BM_SortItems)->Unit(benchmark::kMillisecond);

}  // namespace

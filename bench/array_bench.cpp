// Script arrays: the array command's sort of 32,768 numbers, of 32,768
// collated texts and of a 32,768 x 20 array by a key column (its rows
// moving whole), each on a fresh copy of the same shuffled array made
// untimed before every sort; and the search of an unstored 32,768 x 32,768
// array for a value it does not hold, which costs what the array stores.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "formula/array_ops.h"
#include "formula/ref_operands.h"
#include "formula/value_stack.h"
#include "foundation/collate.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "script/array_command.h"

namespace {

constexpr uint16_t kLines = 32768;
constexpr uint16_t kColumns = 20;

// One local variable in a procedure frame of its own, as a script's local
// is found by the array command: local 1, just above the frame base.
class LocalFrame {
 public:
  LocalFrame() {
    ok_ = vstack_reserve(16) == 1;
    base_ = vstack_index(vm_sp);
    *local() = ValueRecord{};
    vm_frame_enter(vstack_at(base_ + 2), vstack_at(base_));
    vm_sp = vstack_at(base_ + 2);
  }
  ~LocalFrame() {
    vm_frame_leave();
    release();
    *vstack_at(base_ + 2) = ValueRecord{};
    vm_sp = vstack_at(base_);
  }
  LocalFrame(const LocalFrame &) = delete;
  LocalFrame &operator=(const LocalFrame &) = delete;

  bool ok() const { return ok_; }
  ValueRecord *local() const { return vstack_at(base_ + 1); }
  // Makes the local a held copy of `master`'s tree.
  bool load(const ValueRecord &master) {
    release();
    ValueRecord *v = local();
    *v = master;
    v->array.block = 0;
    v->array.held = 1;
    return array_deep_copy(&v->array.block, master.array.block, master.array.dims,
                           master.array.extent) == 1;
  }
  void release() {
    ValueRecord *v = local();
    if (v->tag == VAL_ARRAY) array_free(&v->array.block, v->array.dims, v->array.extent);
    *v = ValueRecord{};
  }

 private:
  bool ok_ = false;
  uint32_t base_ = 0;
};

// The arguments of the array command's sort of local 1: no subscripts,
// then for one dimension a 0 byte, else the dimension, the key position
// (a small integer item) and the dimension count; then ascending.
std::vector<uint8_t> sort_command(int dims, int along, int key) {
  std::vector<uint8_t> block = {3, SCRIPT_VAR_LOCAL, 1, 0};
  if (dims == 1) {
    block.push_back(0);
  } else {
    block.insert(block.end(), {static_cast<uint8_t>(along), static_cast<uint8_t>(0x80 + key),
                               static_cast<uint8_t>(dims)});
  }
  block.push_back(0);
  return block;
}

// A shuffled master array: `make(rng, subs, out)` gives each element.
template <typename Make>
bool make_master(ValueRecord *master, int dims, const uint16_t *extents, Make make) {
  *master = ValueRecord{};
  if (!val_make_array(master, dims, extents)) return false;
  std::mt19937 rng(4711);
  uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (subs[0] = 0; subs[0] < extents[0]; subs[0]++) {
    for (subs[1] = 0; subs[1] < (dims > 1 ? extents[1] : 1); subs[1]++) {
      ValueRecord v{};
      make(rng, subs, &v);
      if (!val_array_set(master, subs, &v)) return false;
    }
  }
  return true;
}

void run_sorts(benchmark::State &state, ValueRecord *master, const std::vector<uint8_t> &command) {
  LocalFrame frame;
  if (!frame.ok()) {
    state.SkipWithError("no stack");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bool loaded = frame.load(*master);
    state.ResumeTiming();
    if (!loaded || !array_command(command.data())) {
      state.SkipWithError("sort failed");
      break;
    }
  }
  state.counters["elements/s"] = benchmark::Counter(
      static_cast<double>(kLines) * state.iterations(), benchmark::Counter::kIsRate);
  pending_error = PendingError{};
  val_clear(master);
}

void BM_ArraySortNumbers(benchmark::State &state) {
  ValueRecord master;
  const uint16_t extent = kLines;
  if (!make_master(&master, 1, &extent, [](std::mt19937 &rng, const uint16_t *, ValueRecord *v) {
        v->number = static_cast<double>(rng() % 1000000) / 8;
      })) {
    state.SkipWithError("no array");
    return;
  }
  run_sorts(state, &master, sort_command(1, 0, 0));
}
BENCHMARK(BM_ArraySortNumbers)->Unit(benchmark::kMillisecond);

void BM_ArraySortCollatedTexts(benchmark::State &state) {
  collate_load(nullptr);  // texts compare as after start-up
  ValueRecord master;
  const uint16_t extent = kLines;
  if (!make_master(&master, 1, &extent, [](std::mt19937 &rng, const uint16_t *, ValueRecord *v) {
        // 4,000 words in mixed case and with hyphens, so the collation's
        // rules for both come into play.
        static const char *const stems[] = {"apple", "Apple", "pear", "Pear", "co-op", "coop"};
        char text[32];
        unsigned n = rng() % 4000;
        std::snprintf(text, sizeof text, "%s %u", stems[n % 6], n / 6);
        LenString buf[40];
        val_set_text_copy(v, c_to_pstr(text, buf));
      })) {
    state.SkipWithError("no array");
    return;
  }
  run_sorts(state, &master, sort_command(1, 0, 0));
  collate_reset();
}
BENCHMARK(BM_ArraySortCollatedTexts)->Unit(benchmark::kMillisecond);

void BM_ArraySortRowsByKeyColumn(benchmark::State &state) {
  ValueRecord master;
  const uint16_t extents[] = {kLines, kColumns};
  if (!make_master(&master, 2, extents, [](std::mt19937 &rng, const uint16_t *, ValueRecord *v) {
        v->number = static_cast<double>(rng() % 50000);
      })) {
    state.SkipWithError("no array");
    return;
  }
  // Along the rows, keyed by column 3.
  run_sorts(state, &master, sort_command(2, 1, 3));
}
BENCHMARK(BM_ArraySortRowsByKeyColumn)->Unit(benchmark::kMillisecond);

// arraysearch(a, 5, [1, 1]) on an array that has never stored anything.
void BM_ArraySearchUnstored(benchmark::State &state) {
  if (vstack_reserve(8) != 1) {
    state.SkipWithError("no stack");
    return;
  }
  const uint16_t extents[] = {kLines, kLines};
  const uint16_t two = 2;
  ValueRecord array{}, start{};
  val_make_array(&array, 2, extents);
  array.array.held = 1;  // the stack's copies never free it
  val_make_array(&start, 1, &two);
  const double one = 1;
  for (uint16_t d = 0; d < 2; d++) val_array_set_number(&start, &d, &one);
  start.array.held = 1;
  ValueRecord *base = vm_sp;
  for (auto _ : state) {
    ValueRecord *top = base + 3;
    base[1] = array;
    base[2] = ValueRecord{};
    base[2].number = 5;
    base[3] = start;
    ValueRecord *result = vm_array_search(top, nullptr, 0);
    benchmark::DoNotOptimize(result->number);
    *result = ValueRecord{};
  }
  array_free(&start.array.block, 1, start.array.extent);
}
BENCHMARK(BM_ArraySearchUnstored)->Unit(benchmark::kMicrosecond);

}  // namespace

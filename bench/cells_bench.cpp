// Cell storage: storing and looking up a million numbers over 32,767 rows
// of 31 columns, row by row left to right (the order of typing, pasting
// and file reading) and in random order, with the memory the cells take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/pstring.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

constexpr int kRows = 32767;
constexpr int kColumns = 31;
// Below the grid's 32,767 x 31 = 1,015,777 places, so both orders can fill a million distinct
// cells.
constexpr int kCells = 1000000;

struct Cell {
  int16_t row;
  int16_t column;
};

// The first million cells of the grid, row by row.
std::vector<Cell> cells_by_row() {
  std::vector<Cell> cells;
  cells.reserve(kCells);
  for (int i = 0; i < kCells; i++) {
    // Index 999,999 gives row 32,258 and column 1, so the last 508 rows stay empty; both values
    // fit int16_t.
    cells.push_back({static_cast<int16_t>(i / kColumns), static_cast<int16_t>(i % kColumns)});
  }
  return cells;
}

// A million cells of the whole grid in random order.
std::vector<Cell> cells_at_random() {
  std::vector<Cell> cells;
  cells.reserve(kRows * kColumns);
  for (int r = 0; r < kRows; r++) {
    for (int c = 0; c < kColumns; c++)
      cells.push_back({static_cast<int16_t>(r), static_cast<int16_t>(c)});
  }
  // The fixed seed repeats the same order on each run with the same library, which keeps timings
  // comparable.
  std::mt19937 rng(4711);
  std::shuffle(cells.begin(), cells.end(), rng);
  // Cutting after the shuffle drops 15,777 cells scattered over the grid, so the gaps are random
  // as well.
  cells.resize(kCells);
  return cells;
}

WorksheetDocument *new_document() {
  // The leading 5 is the length of the text that follows it.
  LenString name[] = {5, 'B', 'e', 'n', 'c', 'h', 0};
  WorksheetDocument *doc = doc_new_record(nullptr, name);
  // A record left without its sheet is freed here, so callers get either a usable document or
  // null.
  if (doc && !doc_create_sheets(doc, 1)) {
    doc_free(doc, 1);
    return nullptr;
  }
  return doc;
}

// Each cell receives its index in the list as its number, so the values follow the order of
// storing. The results of store_cell are not looked at here; store_numbers checks the cell count
// afterwards.
void store_all(WorksheetDocument *doc, const std::vector<Cell> &cells) {
  CellImage number{};
  for (size_t i = 0; i < cells.size(); i++) {
    number.value.number = static_cast<double>(i);
    store_cell(doc, 0, cells[i].row, cells[i].column, nullptr, &number, STORE_NUMBER, 0);
  }
}

void store_numbers(benchmark::State &state, const std::vector<Cell> &cells) {
  double bytes_per_cell = 0;
  for (auto _ : state) {
    // Every iteration fills a new, empty document; making, measuring and freeing it stay outside
    // the timed part.
    state.PauseTiming();
    WorksheetDocument *doc = new_document();
    if (!doc) {
      state.SkipWithError("no document");
      return;
    }
    state.ResumeTiming();
    store_all(doc, cells);
    state.PauseTiming();
    // The listed cells are all distinct, so a lower count means that some store failed.
    if (doc->cell_count != kCells) state.SkipWithError("cells were not stored");
    bytes_per_cell = static_cast<double>(cell_storage_bytes(doc)) / kCells;
    doc_free(doc, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
  state.counters["bytes_per_cell"] = bytes_per_cell;
}

void look_up_numbers(benchmark::State &state, const std::vector<Cell> &cells) {
  WorksheetDocument *doc = new_document();
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  // Filled once before the loop, so only lookups are timed.
  store_all(doc, cells);
  for (auto _ : state) {
    double sum = 0;
    for (const Cell &cell : cells) {
      cell_lookup(doc, 0, cell.row, cell.column);
      // The lookup leaves its result in shared state, which has to be read before the next call.
      sum += cell_lookup_state.image.value.number;
    }
    // Using the sum keeps the compiler from discarding the reads.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
  // Measured while the document still exists, before it is freed below.
  state.counters["bytes_per_cell"] = static_cast<double>(cell_storage_bytes(doc)) / kCells;
  doc_free(doc, 1);
}

// The cell list is built as the argument, before any timing starts.
void BM_StoreNumbersByRow(benchmark::State &state) { store_numbers(state, cells_by_row()); }
void BM_StoreNumbersAtRandom(benchmark::State &state) { store_numbers(state, cells_at_random()); }
void BM_LookUpNumbersByRow(benchmark::State &state) { look_up_numbers(state, cells_by_row()); }
void BM_LookUpNumbersAtRandom(benchmark::State &state) {
  look_up_numbers(state, cells_at_random());
}

BENCHMARK(BM_StoreNumbersByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNumbersAtRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpNumbersByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpNumbersAtRandom)->Unit(benchmark::kMillisecond);

}  // namespace

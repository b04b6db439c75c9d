// The repaint list under bursts of changes: 10,000 and 100,000 cell
// changes scattered over the sheet, and a 100 x 100 block changed cell by
// cell, each followed by one update. Reports the nodes the burst left.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "foundation/pstring.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/repaint.h"

namespace {

constexpr uint16_t kCellChange = 0x580;
constexpr int kRows = 32000;
constexpr int kColumns = 200;

struct Cell {
  int16_t row;
  int16_t column;
};

// A new document with the defaults of one (the first document made also
// sets the settings later sheets start from).
WorksheetDocument *new_document() {
  LenString name[] = {6, 'R', 'e', 'p', 'a', 'i', 'n', 0};
  WorksheetDocument *doc = nullptr;
  return doc_create_for_file(name, 1, &doc, 0, 0, 1) == 1 ? doc : nullptr;
}

std::vector<Cell> scattered(int count) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> row(0, kRows - 1), column(0, kColumns - 1);
  std::vector<Cell> cells(count);
  for (Cell &c : cells) c = {static_cast<int16_t>(row(rng)), static_cast<int16_t>(column(rng))};
  return cells;
}

std::vector<Cell> block(int side) {
  std::vector<Cell> cells;
  for (int r = 0; r < side; r++)
    for (int c = 0; c < side; c++)
      cells.push_back({static_cast<int16_t>(r), static_cast<int16_t>(c)});
  return cells;
}

int node_count(const WorksheetDocument *doc) {
  const RepaintArea *head = &sheet_record_of(doc, 0)->repaint;
  int count = 0;
  for (const RepaintArea *n = head; n != nullptr && head->kinds != 0; n = n->next) count++;
  return count;
}

// Invalidates every cell with `options`, then updates once.
void burst(benchmark::State &state, const std::vector<Cell> &cells, uint16_t options) {
  WorksheetDocument *doc = new_document();
  if (doc == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  int nodes = 0;
  for (auto _ : state) {
    for (const Cell &c : cells)
      sheet_invalidate_range(doc, 0, c.row, c.row, c.column, c.column, kCellChange, options);
    state.PauseTiming();
    nodes = node_count(doc);
    state.ResumeTiming();
    update_sheet_windows(0);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
  state.counters["nodes"] = nodes;
  doc_free(doc, 1);
}

void BM_RepaintScatteredCellChanges(benchmark::State &state) {
  burst(state, scattered(static_cast<int>(state.range(0))), INVALIDATE_CELL_CHANGE);
}
// Cells only (a fill or a selection), so that cells do not widen to rows.
void BM_RepaintScatteredCells(benchmark::State &state) {
  burst(state, scattered(static_cast<int>(state.range(0))), 4);
}
void BM_RepaintBlockCellByCell(benchmark::State &state) {
  burst(state, block(100), static_cast<uint16_t>(state.range(0)));
}

BENCHMARK(BM_RepaintScatteredCellChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScatteredCells)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintBlockCellByCell)
    ->Arg(INVALIDATE_CELL_CHANGE)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

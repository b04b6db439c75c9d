// The analysis operations on selected ranges in a worksheet window:
// determinant, inverse and solution of diagonally dominant random
// matrices of side n, a product of two 500 x 500 matrices, a frequency
// count of 1,000,000 cells into 1,000 bins and the transposition of a
// 1,000 x 2,000 range. The matrix benchmarks report the worst residual of
// their results (what numpy's own results show for such matrices: about
// 1e-15 relative).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "foundation/errors.h"
#include "script/analysis.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"

namespace {

// Times worksheet matrix, frequency and transpose commands through the same route a selection
// takes: cells are filled untimed, blocks are selected in the window, and a two-byte command is
// run on them. A block is a top-left corner plus a size, and the order of blocks in a selection
// matters: inputs come first, the destination last. Matrix results are read back from the sheet
// after timing and checked against the matrix kept in memory. Errors travel through the global
// pending_error, which is cleared before each command.
struct Block {
  int row, column, rows, columns;
};

// Writes to the document's current sheet, the same one number() reads, so the current sheet must
// not change between filling and checking.
void put(WorksheetDocument *d, int row, int column, double value) {
  CellImage t{};
  t.value.number = value;
  store_cell(d, d->current_sheet, row, column, nullptr, &t, STORE_NUMBER, 0);
}

double number(WorksheetDocument *d, int row, int column) {
  // Starts at 0, so a call that stores nothing gives 0 and not an indeterminate value.
  double v = 0;
  cell_number_value(d, d->current_sheet, row, column, &v);
  return v;
}

// Diagonally dominant: well conditioned at every size.
std::vector<std::vector<double>> random_matrix(int rows, int columns, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<std::vector<double>> m(rows, std::vector<double>(columns));
  for (int i = 0; i < rows; i++) {
    // Adding the column count makes the diagonal outweigh the rest of its row. For n = 100 with
    // 101 columns, a diagonal entry is at least 100, while the other 99 coefficients add up to at
    // most 99 in magnitude. The extra last column is never on the diagonal and stays within -1 to
    // 1.
    for (int j = 0; j < columns; j++) m[i][j] = uniform(random) + (i == j ? columns : 0);
  }
  return m;
}

void put_matrix(WorksheetDocument *d, const Block &at, const std::vector<std::vector<double>> &m) {
  for (int i = 0; i < at.rows; i++) {
    for (int j = 0; j < at.columns; j++) put(d, at.row + i, at.column + j, m[i][j]);
  }
}

void select(const SheetBenchWindow &bench, const std::vector<Block> &blocks) {
  SheetSelection &sel = sheetwin_tail(bench.window)->sel;
  // The chained items must be freed before the head is overwritten, or the links to them would be
  // lost.
  list_free_all(&sel.head);
  sel.head = SelectionItem{};
  for (const Block &b : blocks) {
    SelectionItem item{};
    item.kind = SEL_ITEM_CELLS;
    item.first_row = static_cast<int16_t>(b.row);
    // Last row and column are inclusive, hence the - 1: row 102 with 1 row gives 102 to 102.
    // Indexes must fit in 16 signed bits, so 32,767 is the highest.
    item.last_row = static_cast<int16_t>(b.row + b.rows - 1);
    item.first_column = static_cast<int16_t>(b.column);
    item.last_column = static_cast<int16_t>(b.column + b.columns - 1);
    sel_list_add(&sel.head, &item);
  }
  sel.current = &sel.head;
}

bool run(uint8_t operation, uint8_t option = 0) {
  // An error left by an earlier command would otherwise make this one count as failed.
  pending_error = PendingError{};
  const uint8_t block[2] = {operation, option};
  analysis_command(block);
  return pending_error.pending_code == 0;
}

// A window on an empty document, or the reason there is none.
const char *open_bench(SheetBenchWindow *bench) {
  return sheet_bench_start(bench, 400, 300, [](WorksheetDocument *) {});
}

// The worst of |A x - b| over the rows, relative to |b|.
double solve_residual(WorksheetDocument *d, const std::vector<std::vector<double>> &a, int n,
                      const Block &x) {
  double worst = 0;
  for (int i = 0; i < n; i++) {
    double s = 0;
    for (int j = 0; j < n; j++) s += a[i][j] * number(d, x.row + j, x.column);
    // Column n of a holds b. The divisor never drops below 1, so a tiny b cannot inflate the
    // result: an error of 1e-15 against b = 0.01 reports 1e-15, not 1e-13.
    worst = std::max(worst, std::fabs(s - a[i][n]) / std::max(1.0, std::fabs(a[i][n])));
  }
  return worst;
}

// The worst entry of A A^-1 - I over its first rows.
double inverse_residual(WorksheetDocument *d, const std::vector<std::vector<double>> &a, int n,
                        const Block &inverse) {
  // Each row checked costs n * n cell reads, so ten rows at n = 500 already take 2.5 million.
  constexpr int kRowsChecked = 10;
  double worst = 0;
  for (int i = 0; i < std::min(n, kRowsChecked); i++) {
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int l = 0; l < n; l++) s += a[i][l] * number(d, inverse.row + l, inverse.column + j);
      worst = std::max(worst, std::fabs(s - (i == j ? 1 : 0)));
    }
  }
  return worst;
}

void BM_AnalysisMatrix(benchmark::State &state, uint8_t operation) {
  SheetBenchWindow bench{};
  if (const char *why = open_bench(&bench)) {
    state.SkipWithError(why);
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const auto a = random_matrix(n, n + 1, 41);
  put_matrix(bench.document, {0, 0, n, n + 1}, a);
  // Solving takes the right-hand column too; the other operations see only the square part of the
  // same data.
  const Block source{0, 0, n, operation == ANALYSIS_SOLVE ? n + 1 : n};
  // One cell names just the top-left corner; the residual checks read the result downwards and
  // rightwards from it. Starting at row n + 2 keeps the source, rows 0 to n - 1, intact for the
  // next pass.
  const Block destination{n + 2, 0, 1, 1};
  for (auto _ : state) {
    select(bench, {source, destination});
    if (!run(operation)) state.SkipWithError("the operation failed");
  }
  if (operation == ANALYSIS_SOLVE)
    state.counters["residual"] = solve_residual(bench.document, a, n, destination);
  if (operation == ANALYSIS_INVERSE)
    state.counters["residual"] = inverse_residual(bench.document, a, n, destination);
  sheet_bench_close(&bench);
}

void BM_AnalysisProduct(benchmark::State &state) {
  SheetBenchWindow bench{};
  if (const char *why = open_bench(&bench)) {
    state.SkipWithError(why);
    return;
  }
  const int n = static_cast<int>(state.range(0));
  put_matrix(bench.document, {0, 0, n, n}, random_matrix(n, n, 1));
  // Column n stays empty between the factors: for n = 500 they fill columns 0 to 499 and 501 to
  // 1000.
  put_matrix(bench.document, {0, n + 1, n, n}, random_matrix(n, n, 2));
  for (auto _ : state) {
    select(bench, {{0, 0, n, n}, {0, n + 1, n, n}, {n + 1, 0, 1, 1}});
    if (!run(ANALYSIS_PRODUCT)) state.SkipWithError("the product failed");
  }
  // Counts the n * n cells of the product, not the multiplications behind them.
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(n) * n * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  sheet_bench_close(&bench);
}

// 1,000 rows of 1,000 values in 0 .. 1,000, bins 1, 2, .. 1,000.
void BM_AnalysisFrequency(benchmark::State &state) {
  SheetBenchWindow bench{};
  if (const char *why = open_bench(&bench)) {
    state.SkipWithError(why);
    return;
  }
  constexpr int kSide = 1000, kBins = 1000;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(0, kBins);
  for (int i = 0; i < kSide; i++) {
    for (int j = 0; j < kSide; j++) put(bench.document, i, j, uniform(random));
  }
  // Values are drawn below 1,000, so the last bin, 1,000, is an upper bound for them all.
  for (int i = 0; i < kBins; i++) put(bench.document, i, kSide + 1, i + 1);
  select(bench, {{0, 0, kSide, kSide}});
  // Data and bins are given in two untimed calls, options 1 and 2, each acting on its own
  // selection. The timed calls pass option 0.
  run(ANALYSIS_FREQUENCY, 1);
  select(bench, {{0, kSide + 1, kBins, 1}});
  run(ANALYSIS_FREQUENCY, 2);
  for (auto _ : state) {
    if (!run(ANALYSIS_FREQUENCY)) state.SkipWithError("the count failed");
  }
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(kSide) * kSide * state.iterations(), benchmark::Counter::kIsRate);
  sheet_bench_close(&bench);
}

// Each pass transposes the range back into the other shape.
void BM_AnalysisTranspose(benchmark::State &state) {
  SheetBenchWindow bench{};
  if (const char *why = open_bench(&bench)) {
    state.SkipWithError(why);
    return;
  }
  constexpr int kRows = 1000, kColumns = 2000;
  for (int i = 0; i < kRows; i++) {
    // Gives each cell a distinct number, from 0 to 1,999,999; row 1 starts at 2,000.
    for (int j = 0; j < kColumns; j++) put(bench.document, i, j, i * kColumns + j);
  }
  bool wide = true;
  for (auto _ : state) {
    // The selection has to follow the shape the last pass left: 1,000 x 2,000 first, then 2,000 x
    // 1,000, and so on.
    select(bench, {{0, 0, wide ? kRows : kColumns, wide ? kColumns : kRows}});
    if (!run(ANALYSIS_TRANSPOSE)) state.SkipWithError("the transposition failed");
    wide = !wide;
  }
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(kRows) * kColumns * state.iterations(), benchmark::Counter::kIsRate);
  sheet_bench_close(&bench);
}

BENCHMARK_CAPTURE(BM_AnalysisMatrix, Determinant, ANALYSIS_DETERMINANT)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalysisMatrix, Inverse, ANALYSIS_INVERSE)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalysisMatrix, Solve, ANALYSIS_SOLVE)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisProduct)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisFrequency)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisTranspose)->Unit(benchmark::kMillisecond);

}  // namespace

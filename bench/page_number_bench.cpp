// Page numbers in formulas: 10,000 formulas asking the page of a cell
// (half within the sheet, half counted across the sheets before it) on the
// third of three sheets of 32,000 rows, each cut by 300 break runs, all
// evaluated by a full recalculation. Each sheet keeps its used range in
// its record until a row vector changes, so a recalculation walks each
// sheet's rows once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/workload_entry.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/value_ref.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/page_functions.h"

namespace {

constexpr int kSheets = 3, kRows = 32000, kRuns = 300, kFormulas = 10000;

void set_runs(BreakRun **list, int16_t *count) {
  mem_free_and_null(list);
  *list = static_cast<BreakRun *>(mem_alloc_zero(sizeof(BreakRun) * (kRuns + 1)));
  if (*list == nullptr) return;
  for (int k = 0; k < kRuns; k++)
    (*list)[k] = BreakRun{static_cast<int16_t>(100 * k + 99), static_cast<int16_t>(25 + k % 26)};
  (*list)[kRuns] = BreakRun{0x7fff, 50};
  *count = kRuns + 1;
}

// Three sheets of numbers in column A; the formulas on the third.
WorksheetDocument *make_document() {
  function_table_install(&page_function_list);
  WorksheetDocument *d = workload_new_document("Pages");
  if (d == nullptr) return nullptr;
  for (int s = 1; s < kSheets; s++) {
    if (!doc_append_sheet(d)) return nullptr;
  }
  // The current sheet's settings go to its record, which takes the runs as
  // the others do; then the third sheet becomes current.
  doc_save_sheet_settings(d, sheet_position(d, d->current_sheet));
  for (int p = 0; p < kSheets; p++) {
    const int sheet = sheet_at_position(d, p);
    for (int row = 0; row < kRows; row++) {
      CellImage image{};
      image.value.number = row;
      if (!store_cell(d, sheet, row, 0, nullptr, &image, STORE_NUMBER, 0)) return nullptr;
    }
    set_runs(&d->sheets[p].row_breaks, &d->sheets[p].row_break_count);
    d->sheets[p].print_area = SheetBounds{0, 0x7fff, 0, 0x7fff};
  }
  const int last = sheet_at_position(d, kSheets - 1);
  doc_load_sheet_settings(d, kSheets - 1);
  d->current_sheet = current_sheet = static_cast<int16_t>(last);
  for (int row = 0; row < kFormulas; row++) {
    const std::string cell = "A" + std::to_string(row * 3 + 1);
    const std::string formula =
        row % 2 == 0 ? "=cellpage(" + cell + ")" : "=doccellpage(" + cell + ")";
    EntryRequest request{};
    request.range = {static_cast<int16_t>(row),  static_cast<int16_t>(row), 1, 1, d,
                     static_cast<int16_t>(last), static_cast<int16_t>(last)};
    request.formula = formula.c_str();
    const int entered = enter_cell(&request);
    entry_release_held(nullptr);
    if (!entered) return nullptr;
  }
  return d;
}

void BM_PageNumberFormulas(benchmark::State &state) {
  static WorksheetDocument *document = workload_commands_loaded() ? make_document() : nullptr;
  if (document == nullptr) {
    state.SkipWithError("no commands file or document");
    return;
  }
  doc_list = document;
  current_document = document;
  const uint64_t evaluated = recalc_cells_evaluated;
  for (auto _ : state) {
    // Every formula rebuilt and evaluated, as after reading the document.
    doc_deps_state(document) = DEPS_REBUILD;
    doc_recalc_requested(document) = 1;
    recalculate(1);
  }
  // The page counted across the sheets of the second formula's cell.
  ValueRecord page{};
  vm_push_cell_value(&page, document, -2, 1, 1);
  state.counters["second_page"] = page.tag == VAL_NUMBER ? page.number : -1;
  state.counters["cells"] = static_cast<double>(recalc_cells_evaluated - evaluated) /
                            static_cast<double>(state.iterations());
}

BENCHMARK(BM_PageNumberFormulas)->Unit(benchmark::kMillisecond);

}  // namespace

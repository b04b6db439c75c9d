// The chart benchmarks' data: a block of numbers with a label row and a
// label column, entered into a document as the chart's source.
#ifndef VORLA_BENCH_CHART_DATA_BLOCK_H
#define VORLA_BENCH_CHART_DATA_BLOCK_H

#include <string>

#include "bench/workload_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"

// A label row, then `points` rows of `series` numbers, with a label
// column: the block A1 to (points + 1, series + 1).
inline void chart_data_block_fill(WorksheetDocument *document, int series, int points) {
  CellImage number{};
  for (int c = 1; c <= series; c++) {
    const std::string name = "S" + std::to_string(c);
    workload_enter_cell(document, 0, c, name.c_str());
  }
  for (int r = 1; r <= points; r++) {
    const std::string label = "P" + std::to_string(r);
    workload_enter_cell(document, r, 0, label.c_str());
    for (int c = 1; c <= series; c++) {
      number.value.number = r * 100.0 + c;
      store_cell(document, document->current_sheet, r, c, nullptr, &number, STORE_NUMBER, 0);
    }
  }
}

#endif

// Entering a workload (bench/workloads.h) into a new document through cell
// entry, as the benchmarks and the memory driver do, and recalculating it.
#ifndef VORLA_BENCH_WORKLOAD_ENTRY_H
#define VORLA_BENCH_WORKLOAD_ENTRY_H

#include <string>

#include "bench/workloads.h"

struct WorksheetDocument;

// Loads the commands file once; false when it cannot be read.
bool workload_commands_loaded();
// A new document of one sheet, alone in the document list and current,
// recalculated automatically by the driver only; null on failure.
WorksheetDocument *workload_new_document(const char *name);
// Enters the typed text into the cell as the entry line does; 1 or 0.
int workload_enter_cell(WorksheetDocument *document, int row, int column, const char *typed);
// Enters every cell of the workload as one load (cell_entry.h's bulk
// entry) and recalculates the document once. False when an entry failed.
bool workload_load(WorksheetDocument *document, WorkloadKind kind);
// Runs the pending recalculation of the document.
void workload_recalc(WorksheetDocument *document);
// The letters of a column (0: "A", 26: "AA"), up to "ZZ".
std::string workload_column_name(int column);
// Closes the window an open made for the document, which frees it; a
// document without a window is freed.
void workload_close_opened(WorksheetDocument *document);

#endif

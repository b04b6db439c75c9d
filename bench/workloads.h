// The three benchmark workloads of a large sheet, as the cells a user
// would type: a chain of formulas, a grid of numbers with row and column
// sums, and a mixed sheet of inputs, sums, lookups and running totals.
// Benchmarks enter them through cell entry; a tool may save them as
// documents.
#ifndef VORLA_BENCH_WORKLOADS_H
#define VORLA_BENCH_WORKLOADS_H

enum WorkloadKind {
  WORKLOAD_CHAIN,  // 100,000 cells: A1 is 1, every other cell the one before plus 1,
                   // down 4 columns of 25,000 rows
  WORKLOAD_GRID,   // 1,000 x 100 integers, a sum right of each row and below each
                   // column, and their total: 101,101 cells
  WORKLOAD_MIXED,  // 20,000 rows of 3 inputs and 10 formulas: 260,000 cells
};

// Receives one cell: 0-based row and column and the text a user would
// type ("=A1+1", "12").
using WorkloadCell = void (*)(void *ctx, int row, int col, const char *text);

// Calls `cell` for every cell of the workload in row order, left to right.
void workload_generate(WorkloadKind kind, WorkloadCell cell, void *ctx);
// The number of cells workload_generate gives for `kind`.
long workload_cell_count(WorkloadKind kind);
// The workload's name ("chain", "grid", "mixed"); null for an unknown kind.
const char *workload_name(WorkloadKind kind);

#endif

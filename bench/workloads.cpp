#include "bench/workloads.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kChainRows = 25000;
constexpr int kChainColumns = 4;
constexpr int kGridRows = 1000;
constexpr int kGridColumns = 100;
constexpr int kMixedRows = 20000;
constexpr int kMixedInputs = 3;
constexpr int kMixedFormulas = 10;
constexpr int kTableRows = 50;  // the lookup table: the first two inputs of rows 1 to 50

std::string column_name(int column) {
  char letters[8];
  int start = sizeof letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[--start] = char('A' + (c - 1) % 26);
  return std::string(letters + start, sizeof letters - start);
}

std::string cell(int row, int column) { return column_name(column) + std::to_string(row + 1); }
std::string range(int first_row, int first_column, int last_row, int last_column) {
  std::string text = cell(first_row, first_column);
  text.append("..").append(cell(last_row, last_column));
  return text;
}

// A formula text from a printf pattern of strings and numbers.
const char *arg(const std::string &s) { return s.c_str(); }
int arg(int n) { return n; }
template <typename... Args>
std::string text(const char *pattern, const Args &...args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, arg(args)...);
  return buffer;
}

void chain(WorkloadCell emit, void *ctx) {
  // Row order: cell (row, column) is the one above plus 1; the top of a
  // column follows the bottom of the column before.
  for (int row = 0; row < kChainRows; row++) {
    for (int column = 0; column < kChainColumns; column++) {
      if (row == 0 && column == 0) {
        emit(ctx, 0, 0, "1");
        continue;
      }
      const std::string above = row == 0 ? cell(kChainRows - 1, column - 1) : cell(row - 1, column);
      emit(ctx, row, column, text("=%s+1", above).c_str());
    }
  }
}

void grid(WorkloadCell emit, void *ctx) {
  for (int row = 0; row < kGridRows; row++) {
    for (int column = 0; column < kGridColumns; column++) {
      emit(ctx, row, column, std::to_string(row + column).c_str());
    }
    emit(ctx, row, kGridColumns, text("=sum(%s)", range(row, 0, row, kGridColumns - 1)).c_str());
  }
  for (int column = 0; column < kGridColumns; column++) {
    emit(ctx, kGridRows, column, text("=sum(%s)", range(0, column, kGridRows - 1, column)).c_str());
  }
  emit(ctx, kGridRows, kGridColumns,
       text("=sum(%s)", range(kGridRows, 0, kGridRows, kGridColumns - 1)).c_str());
}

// Row r of the mixed sheet: inputs A (r + 1, ascending, so that the first
// 50 rows make a sorted lookup table with B), B and C; then D to M.
void mixed_row(WorkloadCell emit, void *ctx, int r) {
  char number[32];
  std::snprintf(number, sizeof number, "%d", r + 1);
  emit(ctx, r, 0, number);
  std::snprintf(number, sizeof number, "%d", (r * 7) % 101);
  emit(ctx, r, 1, number);
  std::snprintf(number, sizeof number, "%d.5", r % kTableRows + 1);
  emit(ctx, r, 2, number);
  const std::string a = cell(r, 0), b = cell(r, 1), c = cell(r, 2), d = cell(r, 3);
  const std::string inputs = range(r, 0, r, 2);
  const int widths[3] = {3, 4, 5};
  const std::string formulas[kMixedFormulas] = {
      text("=sum(%s)", inputs),                                      // D
      text("=average(%s)", inputs),                                  // E
      text("=sum(%s)", range(r, 0, r, widths[r % 3] - 1)),           // F: 3 to 5 cells
      text("=if(%s>%s,%s-%s,%s)", a, b, a, b, b),                    // G
      text("=round(%s,2)", cell(r, 4)),                              // H
      text("=vlookup(%s,$A$1..$B$%d,1)", c, kTableRows),             // I
      text("=%s&\"-\"&%s", b, cell(r, 8)),                           // J
      text("=%s*%s", d, c),                                          // K
      text("=%s-%s", cell(r, 10), cell(r, 5)),                       // L
      r == 0 ? text("=%s", d) : text("=%s+%s", cell(r - 1, 12), d),  // M: running total
  };
  for (int f = 0; f < kMixedFormulas; f++) emit(ctx, r, kMixedInputs + f, formulas[f].c_str());
}

}  // namespace

void workload_generate(WorkloadKind kind, WorkloadCell cell, void *ctx) {
  switch (kind) {
    case WORKLOAD_CHAIN:
      chain(cell, ctx);
      break;
    case WORKLOAD_GRID:
      grid(cell, ctx);
      break;
    case WORKLOAD_MIXED:
      for (int r = 0; r < kMixedRows; r++) mixed_row(cell, ctx, r);
      break;
  }
}

long workload_cell_count(WorkloadKind kind) {
  switch (kind) {
    case WORKLOAD_CHAIN:
      return long{kChainRows} * kChainColumns;
    case WORKLOAD_GRID:
      return long{kGridRows + 1} * (kGridColumns + 1);
    case WORKLOAD_MIXED:
      return long{kMixedRows} * (kMixedInputs + kMixedFormulas);
  }
  return 0;
}

const char *workload_name(WorkloadKind kind) {
  switch (kind) {
    case WORKLOAD_CHAIN:
      return "chain";
    case WORKLOAD_GRID:
      return "grid";
    case WORKLOAD_MIXED:
      return "mixed";
  }
  return nullptr;
}

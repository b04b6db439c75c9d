// Copying a block of 1,000 x 100 formula cells into another document: the
// styles and formula records are translated once each (ten distinct
// formulas, one per column modulo 10), then every cell is copied with its
// destination's counterparts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "foundation/pstring.h"
#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 100;
constexpr int kDistinct = 10;

// The cell to the left times k: relative, so one record serves a column.
std::vector<uint8_t> left_times(double k) {
  std::vector<uint8_t> code(32);
  size_t n = static_cast<size_t>(opcode_write(code.data(), OP_CELL));
  const uint16_t offsets[2] = {0, 0x7fff};  // this row, one column left
  std::memcpy(code.data() + n, offsets, sizeof offsets);
  n += sizeof offsets;
  n += static_cast<size_t>(opcode_write(code.data() + n, OP_NUMBER));
  std::memcpy(code.data() + n, &k, sizeof k);
  n += sizeof k;
  n += static_cast<size_t>(opcode_write(code.data() + n, OP_MULTIPLY));
  n += static_cast<size_t>(opcode_write(code.data() + n, OP_END));
  code.resize(n);
  return code;
}

WorksheetDocument *new_document(const char *name) {
  LenString text[257];
  WorksheetDocument *d = doc_new_record(nullptr, c_to_pstr(name, text));
  if (d != nullptr && !doc_create_sheets(d, 1)) {
    doc_free(d, 1);
    return nullptr;
  }
  return d;
}

// The source document, made once.
WorksheetDocument *source() {
  static WorksheetDocument *made = []() -> WorksheetDocument * {
    LenString path[257];
    c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path);
    if (!load_commands_file(path)) return nullptr;
    WorksheetDocument *d = new_document("Source");
    if (d == nullptr) return nullptr;
    current_document = d;
    current_sheet = d->current_sheet;
    const CellImage tmpl{};
    for (int column = 0; column < kColumns; column++) {
      const std::vector<uint8_t> code = left_times(column % kDistinct + 1);
      for (int row = 0; row < kRows; row++) {
        if (!store_cell(d, d->current_sheet, row, column + 1, code.data(), &tmpl, STORE_FORMULA,
                        code.size()))
          return nullptr;
      }
    }
    return d;
  }();
  return made;
}

void BM_CopyFormulaBlockToAnotherDocument(benchmark::State &state) {
  CurrentCellGuard keep_current;  // the documents made here are freed
  WorksheetDocument *from = source();
  if (from == nullptr) {
    state.SkipWithError("no commands file or source document");
    return;
  }
  const int16_t rows[2] = {0, kRows - 1};
  const int16_t columns[2] = {1, kColumns};
  // The same place: the first column's formulas refer to column A there too.
  const int16_t to_rows[2] = {0, 0};
  const int16_t to_columns[2] = {1, 1};
  const int16_t sheets[2] = {SHEET_CURRENT, SHEET_CURRENT};
  for (auto _ : state) {
    state.PauseTiming();
    WorksheetDocument *dest = new_document("Dest");
    state.ResumeTiming();
    const int copied = dest != nullptr && sheet_copy_block(rows, columns, from, sheets, to_rows,
                                                           to_columns, dest, sheets, COPY_WHOLE);
    state.PauseTiming();
    if (dest != nullptr) doc_free(dest, 1);
    state.ResumeTiming();
    if (!copied) {
      state.SkipWithError("copy failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_CopyFormulaBlockToAnotherDocument)->Unit(benchmark::kMillisecond);

}  // namespace

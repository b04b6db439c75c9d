// Values of Excel cells shared by both readers: RK numbers, text cells,
// error codes and the sheet's last row.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_cells.h"
#include "formula/error_names.h"
#include "foundation/messages.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/user_hooks.h"

namespace {

// BIFF error values by the names other spreadsheets know them by; the
// native code of each name is the one table every foreign format shares.
struct ErrorCode {
  uint8_t biff;
  const char *name;
};
constexpr uint8_t BIFF_VALUE_ERROR = 0x0F;
constexpr uint16_t NATIVE_INVALID = 12;  // invalid argument; a number out of range
constexpr ErrorCode ErrorCodes[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {BIFF_VALUE_ERROR, "#VALUE!"},
    {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"},
    {0x2A, "#N/A"},
};

}  // namespace

double biff_rk_value(uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<int32_t>(rk) >> 2;
  } else {
    const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

void biff_clear_cell(ExcelReader *r, int sheet, int row, int column) {
  WorksheetDocument *document = r->document;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot != nullptr && slot->state != 0)
    cell_remove_content(document, slot, 1, sheet, row, column);
}

int biff_store_text_cell(ExcelReader *r, CellImage *image, const LenString *text) {
  *image = CellImage{};
  biff_clear_cell(r, SHEET_CURRENT, current_row, current_column);
  return store_cell(r->document, SHEET_CURRENT, current_row, current_column, text, image,
                    STORE_TEXT, 0);
}

int biff_row_kept(ExcelReader *r, uint32_t row) {
  if (row <= SHEET_LAST_ROW) return 1;
  if (!r->state.rows_dropped) {
    r->state.rows_dropped = 1;
    user_hooks.notice(msg_cstr(MSG_EXCEL_ROWS_DROPPED));
  }
  return 0;
}

uint16_t biff_error_code(uint8_t biff_error) {
  for (const ErrorCode &e : ErrorCodes) {
    uint16_t code = 0;
    size_t length = 0;
    if (e.biff == biff_error && error_by_counterpart(e.name, &code, &length)) return code;
  }
  return NATIVE_INVALID;
}

uint8_t biff_excel_error_code(uint16_t native_error) {
  const char *name = error_counterpart(native_error);
  for (const ErrorCode &e : ErrorCodes) {
    if (name != nullptr && std::strcmp(e.name, name) == 0) return e.biff;
  }
  return BIFF_VALUE_ERROR;
}

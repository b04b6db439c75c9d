// Values of Excel cells shared by both readers: RK numbers, text cells,
// error codes and the sheet's last row.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_cells.h"
#include "foundation/messages.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/user_hooks.h"

namespace {

// BIFF error values and the native error codes they become.
struct ErrorCode {
  uint8_t biff;
  uint16_t native;
};
constexpr uint16_t NATIVE_INVALID = 12;  // invalid argument; a number out of range
constexpr ErrorCode ErrorCodes[] = {
    {0x00, 64},              // #NULL!: no cells in common
    {0x07, 9},               // #DIV/0!
    {0x0F, NATIVE_INVALID},  // #VALUE!
    {0x17, 64},              // #REF!
    {0x1D, 60},              // #NAME?
    {0x24, NATIVE_INVALID},  // #NUM!
    {0x2A, 0xFFFF},          // #N/A: the error NA() gives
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

void biff_clear_cell(int sheet, int row, int column) {
  WorksheetDocument *document = current_document;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot != nullptr && slot->state != 0)
    cell_remove_content(document, slot, 1, sheet, row, column);
}

int biff_store_text_cell(CellImage *image, const LenString *text) {
  *image = CellImage{};
  biff_clear_cell(SHEET_CURRENT, current_row, current_column);
  return store_cell(current_document, SHEET_CURRENT, current_row, current_column, text, image,
                    STORE_TEXT, 0);
}

int biff_row_kept(uint32_t row) {
  if (row <= SHEET_LAST_ROW) return 1;
  if (!biff_state.rows_dropped) {
    biff_state.rows_dropped = 1;
    user_hooks.notice(msg_cstr(MSG_EXCEL_ROWS_DROPPED));
  }
  return 0;
}

uint16_t biff_error_code(uint8_t biff_error) {
  for (const ErrorCode &e : ErrorCodes) {
    if (e.biff == biff_error) return e.native;
  }
  return NATIVE_INVALID;
}

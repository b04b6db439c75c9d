// What the hidden copies (the clipboard, the saved selection) give out: the
// text of their cells and a picture of what they hold.
#include "sheet/cell_text.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/print_hooks.h"
#include "sheet/range_walk.h"

int sel_list_write_text(const SelectionItem *list, WorksheetDocument *document,
                        TextWriterFn writer) {
  RangeIterState saved;
  range_iter_save(&saved);
  int16_t rows[2], columns[2];
  sel_list_bounds(list, rows, columns, nullptr);
  RangeRef range{rows[0], rows[1], columns[0], columns[1], document, SHEET_CURRENT, SHEET_CURRENT};
  // Whole columns or rows end where the copied cells do.
  range_clip_to_used(document, &range);
  const int ok =
      range_write_text(range.first_row, range.last_row, range.first_column, range.last_column,
                       document, SHEET_CURRENT, SHEET_CURRENT, writer);
  range_iter_restore(&saved);
  return ok;
}

int16_t sel_list_render_picture(const SelectionItem *list, WorksheetDocument *document,
                                int picture_kind, PictRecord **picture) {
  int16_t rows[2], columns[2];
  uint8_t edges[4];  // first row, last row, first column, last column
  sel_list_bounds(list, rows, columns, edges);
  const uint8_t fractions[4] = {edges[0], edges[2], edges[1], edges[3]};
  const int16_t sheets[2] = {SHEET_CURRENT, SHEET_CURRENT};
  *picture = nullptr;
  return print_hooks.render_range_picture(rows, columns, document, sheets, fractions, picture,
                                          picture_kind);
}

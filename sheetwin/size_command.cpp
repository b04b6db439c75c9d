// The row-height and column-width commands an edge drag runs: written as
// command text, so that they are recorded and run like typed commands.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/run_script.h"
#include "sheet/reference_text.h"
#include "sheetwin/pointer.h"

void sheetwin_run_size_command(int columns, int first_row, int last_row, int first_column,
                               int last_column, int32_t size) {
  char format[PSTR_MAX_LEN + 2], what[PSTR_MAX_LEN + 2], text[2 * PSTR_MAX_LEN];
  const int first = columns != 0 ? first_column : first_row;
  if (first == -1) {
    // The heading's own edge.
    msg_copy_cstr(columns != 0 ? MSG_SIZE_COLUMN_HEADING : MSG_SIZE_ROW_HEADING, what);
    format_text(text, sizeof text, "%s %d", what, size);
  } else {
    LenString range[REF_TEXT_SIZE];
    range_ref_text(range, -2, -2, first_row, last_row, first_column, last_column, 0, -1);
    msg_copy_cstr(MSG_SIZE_RANGE_COMMAND, format);
    msg_copy_cstr(columns != 0 ? MSG_SIZE_COLUMNS : MSG_SIZE_ROWS, what);
    format_text(text, sizeof text, format, what, range, size);
  }
  run_script_text(text);
}

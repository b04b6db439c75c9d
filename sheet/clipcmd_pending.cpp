// Pending: the clipboard statement (replaced by its real files).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/clipboard.h"

WorksheetDocument *clipboard_cut_source;
int16_t clipboard_last_paste_type;

int clipboard_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int16_t clipboard_paste(int) { return 0; }
int16_t clipboard_paste_into_selection(WorksheetDocument *, SelectionItem *, WorksheetDocument *) {
  return 0;
}

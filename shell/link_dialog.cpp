// The link statement a script would write, run on the answers: its own
// checks (a worksheet, a cell reference) apply unchanged.
#include "shell/link_dialog.h"

#include <cstdio>

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "sheet/reference_text.h"
#include "sheetwin/entry_window.h"
#include "shell/form_dialog.h"

namespace {

enum Row { CELL_ROW, WAY_ROW, ROWS };

// The ways in the order of the choice, and the statement's word for each.
constexpr int kWayLabels[] = {MSG_LINK_BOTH, MSG_LINK_INPUT, MSG_LINK_OUTPUT};
constexpr const char *kWayWords[] = {"BOTH", "INPUT", "OUTPUT"};
constexpr int kWays = 3;

}  // namespace

void link_dialog_ask(WindowRecord *window) {
  const char *ways[kWays];
  for (int i = 0; i < kWays; i++) ways[i] = msgfile_cstr(kWayLabels[i]);
  FormField fields[ROWS] = {};
  fields[CELL_ROW].label = msgfile_cstr(MSG_FIELD_LINK_CELL);
  fields[CELL_ROW].kind = FORM_TEXT;
  fields[WAY_ROW].label = msgfile_cstr(MSG_FIELD_LINK_WAY);
  fields[WAY_ROW].kind = FORM_CHOICE;
  fields[WAY_ROW].choices = ways;
  fields[WAY_ROW].choice_count = kWays;
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  LenString reference[REF_TEXT_SIZE];
  cell_ref_text(reference, REF_TEXT_NO_SHEET, row, column, 0, REF_TEXT_DOCUMENT_STYLE);
  pstr_to_c_buf(reference, fields[CELL_ROW].text);
  FormDialog form{"link", msgfile_cstr(MSG_LINK_TITLE), fields, ROWS, CELL_ROW};
  if (!form_dialog_run(&form) || fields[CELL_ROW].text[0] == '\0') return;
  char literal[FORM_TEXT_MAX + 2], statement[FORM_TEXT_MAX + 64];
  if (!script_quote_cstr(fields[CELL_ROW].text, literal, sizeof literal)) return;
  const int way =
      fields[WAY_ROW].chosen >= 0 && fields[WAY_ROW].chosen < kWays ? fields[WAY_ROW].chosen : 0;
  std::snprintf(statement, sizeof statement, "CONTROL LINK indirectref(%s) %s", literal,
                kWayWords[way]);
  run_script_text_ex(statement, 1);
}

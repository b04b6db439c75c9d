// The reference box as a go-to box: a click on it asks for a cell, a
// range or a name of the document, and the cell pointer goes there as
// SELECT GOTO takes it. The question comes once the press is over (from a
// zero-delay timer), so that the box does not open inside the pointer's
// grab.
#include "shell/goto_box.h"

#include <cstdio>

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheetwin/worksheet_window.h"
#include "shell/event_loop.h"
#include "shell/form_dialog.h"
#include "shell/window_registry.h"

namespace {

// A name of the window's document becomes the reference text of its
// range; any other text is taken as a reference text.
void reference_of(WindowRecord *window, char *text) {
  LenString name[FORM_TEXT_MAX + 2];
  c_to_pstr_buf(text, name);
  if (!name_is_valid(name) || name_find(name, win_document(window)) < 0) return;
  const RangeRef &r = name_range.range;
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, r.first_sheet, r.last_sheet, r.first_row, r.last_row, r.first_column,
                 r.last_column, 0, REF_TEXT_DOCUMENT_STYLE);
  pstr_to_c_buf(reference, text);
}

void ask_go_to(XtPointer client, XtIntervalId *) {
  auto *window = static_cast<WindowRecord *>(client);
  // The window may have gone before the timer fired.
  if (!is_window_of_type(window, WINDOW_TYPE_MAIN) || sheetwin_tail(window) == nullptr) return;
  FormField field{};
  field.label = msgfile_cstr(MSG_FIELD_GOTO);
  field.kind = FORM_TEXT;
  FormDialog form{"goto", msgfile_cstr(MSG_GOTO_TITLE), &field, 1, 0};
  if (!form_dialog_run(&form) || field.text[0] == '\0') return;
  reference_of(window, field.text);
  char literal[FORM_TEXT_MAX + 2], statement[2 * FORM_TEXT_MAX + 64];
  if (!script_quote_cstr(field.text, literal, sizeof literal)) return;
  // The pointer goes to the first cell; a range is then selected whole.
  std::snprintf(statement, sizeof statement, "SELECT GOTO indirectref(%s); SELECT indirectref(%s)",
                literal, literal);
  run_script_text_ex(statement, 1);
}

}  // namespace

void goto_box_ask(WindowRecord *window) { XtAppAddTimeOut(app_context, 0, ask_go_to, window); }

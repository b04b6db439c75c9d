// The sort dialog runs the sort statements a script would: the range and
// its keys become the sheet's sort settings, so Sort Again repeats the
// sort. The statements' own checks (keys inside the range, protection)
// apply unchanged.
#include "shell/sort_dialog.h"

#include <cstdio>

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "sheet/reference_text.h"
#include "sheetwin/worksheet_window.h"
#include "shell/form_dialog.h"
#include "shell/message_box_motif.h"

namespace {

enum Row { RANGE_ROW, KEY_ROW, KEY_ORDER_ROW, THEN_ROW, THEN_ORDER_ROW, ROWS };

// "SELECT indirectref(...)" of a typed reference, then `then`.
bool run_on(const char *reference, const char *then) {
  char literal[FORM_TEXT_MAX + 2], statement[2 * FORM_TEXT_MAX + 64];
  if (!script_quote_cstr(reference, literal, sizeof literal)) return false;
  std::snprintf(statement, sizeof statement, "SELECT indirectref(%s); %s", literal, then);
  return run_script_text_ex(statement, 1) != 0;
}

const char *key_statement(const FormField &order, bool first) {
  static const char *const kStatements[2][2] = {
      {"SORT ADD ASCENDING", "SORT ADD DESCENDING"},
      {"SORT KEYS ASCENDING", "SORT KEYS DESCENDING"},
  };
  return kStatements[first ? 1 : 0][order.chosen == 1 ? 1 : 0];
}

void sort_with(const FormField *fields) {
  if (!run_on(fields[RANGE_ROW].text, "SORT RANGE") ||
      !run_on(fields[KEY_ROW].text, key_statement(fields[KEY_ORDER_ROW], true)))
    return;
  if (fields[THEN_ROW].text[0] != '\0' &&
      !run_on(fields[THEN_ROW].text, key_statement(fields[THEN_ORDER_ROW], false)))
    return;
  run_on(fields[RANGE_ROW].text, "SORT");
}

// The range and the key field start from the first selected cell range:
// the range itself and its top-left cell.
void fill_from_selection(WindowRecord *window, FormField *fields) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  for (const SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) {
    if (s->kind != SEL_ITEM_CELLS) continue;
    LenString reference[REF_TEXT_SIZE];
    range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, s->first_row, s->last_row,
                   s->first_column, s->last_column, 0, REF_TEXT_DOCUMENT_STYLE);
    pstr_to_c_buf(reference, fields[RANGE_ROW].text);
    cell_ref_text(reference, REF_TEXT_NO_SHEET, s->first_row, s->first_column, 0,
                  REF_TEXT_DOCUMENT_STYLE);
    pstr_to_c_buf(reference, fields[KEY_ROW].text);
    return;
  }
}

}  // namespace

void sort_dialog_ask(WindowRecord *window) {
  const char *orders[2] = {msgfile_cstr(MSG_SORT_ASCENDING), msgfile_cstr(MSG_SORT_DESCENDING)};
  const int labels[ROWS] = {MSG_FIELD_SORT_RANGE, MSG_FIELD_SORT_KEY, MSG_FIELD_SORT_ORDER,
                            MSG_FIELD_SORT_THEN, MSG_FIELD_SORT_ORDER};
  FormField fields[ROWS] = {};
  for (int i = 0; i < ROWS; i++) {
    fields[i].label = msgfile_cstr(labels[i]);
    const bool order = i == KEY_ORDER_ROW || i == THEN_ORDER_ROW;
    fields[i].kind = order ? FORM_CHOICE : FORM_TEXT;
    fields[i].choices = order ? orders : nullptr;
    fields[i].choice_count = order ? 2 : 0;
  }
  fill_from_selection(window, fields);
  FormDialog form{"sort", msgfile_cstr(MSG_SORT_TITLE), fields, ROWS, RANGE_ROW};
  for (;;) {
    if (!form_dialog_run(&form)) return;
    if (fields[RANGE_ROW].text[0] != '\0' && fields[KEY_ROW].text[0] != '\0') break;
    message_box(msgfile_cstr(MSG_REFUSE_EMPTY_RANGE), msgfile_cstr(MSG_SORT_TITLE), 1);
  }
  sort_with(fields);
}

// The dialog selects the ranges it was given in order and runs the
// operation's statement, as a script would: the operation's own checks
// (a destination apart from its input, protection, size) apply unchanged.
#include "shell/analysis_dialog.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/analysis.h"
#include "script/analysis_hooks.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheet/user_hooks.h"
#include "sheetwin/worksheet_window.h"
#include "shell/form_dialog.h"
#include "shell/message_box_motif.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int kMostRanges = 3;

// An operation's ranges, their labels, and whether the last may be empty.
struct Operation {
  const char *word;
  int labels[kMostRanges];
  int count;
  bool last_optional;
};

const Operation *operation_of(int code) {
  static const Operation kOperations[] = {
      {"DETERMINANT", {MSG_FIELD_MATRIX, MSG_FIELD_DETERMINANT_TO}, 2, false},
      {"INVERSE", {MSG_FIELD_MATRIX, MSG_FIELD_INVERSE_TO}, 2, false},
      {"PRODUCT",
       {MSG_FIELD_FIRST_MATRIX, MSG_FIELD_SECOND_MATRIX, MSG_FIELD_PRODUCT_TO},
       3,
       false},
      {"SOLVE", {MSG_FIELD_EQUATIONS, MSG_FIELD_SOLUTION_TO}, 2, false},
      {"REGRESSION",
       {MSG_FIELD_REGRESSION_DATA, MSG_FIELD_COEFFICIENTS_TO, MSG_FIELD_TABLE_TO},
       3,
       true},
      {"FREQUENCY", {MSG_FIELD_FREQUENCY_DATA, MSG_FIELD_BINS}, 2, false},
  };
  return code >= 0 && code < int(std::size(kOperations)) ? &kOperations[code] : nullptr;
}

// The front worksheet window's selected cell ranges, in selection order,
// as reference texts.
void fill_from_selection(FormField *fields, int count) {
  WindowRecord *window = find_window(WINDOW_KIND_WORKSHEET);
  WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  if (tail == nullptr) return;
  int n = 0;
  for (const SelectionItem *s = &tail->sel.head; s != nullptr && n < count; s = s->next) {
    if (s->kind != SEL_ITEM_CELLS) continue;
    LenString reference[REF_TEXT_SIZE];
    range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, s->first_row, s->last_row,
                   s->first_column, s->last_column, 0, REF_TEXT_DOCUMENT_STYLE);
    pstr_to_c_buf(reference, fields[n++].text);
  }
}

bool run(const char *head, const char *range) {
  char literal[FORM_TEXT_MAX + 2], statement[2 * FORM_TEXT_MAX + 32];
  if (!script_quote_cstr(range, literal, sizeof literal)) return false;
  std::snprintf(statement, sizeof statement, "%sindirectref(%s)", head, literal);
  return run_script_text_ex(statement, 1) != 0;
}

bool run_plain(const char *statement) { return run_script_text_ex(statement, 1) != 0; }

bool holds_something(const WorksheetDocument *d, const SheetBounds &cells) {
  for (int row = cells.first_row; row <= cells.last_row; row++) {
    cell_lookup(d, d->current_sheet, row, cells.first_column);
    const uint8_t state = cell_lookup_state.image.state;
    if (cell_lookup_state.slot != nullptr && cell_kind(state) != CELL_EMPTY &&
        !(state & CELL_ERASED))
      return true;
  }
  return false;
}

// Whether the counts may go to the column right of the bins and the cell
// below it: when any of those cells holds something, the user is asked.
// Ranges the count refuses are left to its own message.
bool counts_may_replace() {
  SheetBounds counts{};
  if (!analysis_frequency_counts(current_document, &counts) ||
      !holds_something(current_document, counts))
    return true;
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, counts.first_row, counts.last_row,
                 counts.first_column, counts.last_column, 0, REF_TEXT_DOCUMENT_STYLE);
  char cells[REF_TEXT_SIZE + 1], question[FORM_TEXT_MAX * 2];
  pstr_to_c_buf(reference, cells);
  std::snprintf(question, sizeof question, msgfile_cstr(MSG_FREQUENCY_REPLACE), cells);
  return message_box(question, msgfile_cstr(MSG_ANALYSIS_TITLE), MSGBOX_OK_CANCEL_SAFE) == 1;
}

// The frequency takes its data and bins as the sheet's frequency ranges.
bool run_frequency(const FormField *fields) {
  return run("SELECT ", fields[0].text) && run_plain("ANALYSIS FREQUENCY DATA") &&
         run("SELECT ", fields[1].text) && run_plain("ANALYSIS FREQUENCY BINS") &&
         counts_may_replace() && run_plain("ANALYSIS FREQUENCY");
}

void run_operation(const Operation &op, const FormField *fields) {
  if (std::strcmp(op.word, "FREQUENCY") == 0) {
    run_frequency(fields);
    return;
  }
  for (int i = 0; i < op.count; i++) {
    if (fields[i].text[0] == '\0') continue;
    if (!run(i == 0 ? "SELECT " : "SELECT MORE ", fields[i].text)) return;
  }
  char statement[64];
  std::snprintf(statement, sizeof statement, "ANALYSIS %s", op.word);
  run_plain(statement);
}

bool complete(const Operation &op, const FormField *fields) {
  for (int i = 0; i < op.count; i++)
    if (fields[i].text[0] == '\0' && !(op.last_optional && i == op.count - 1)) return false;
  return true;
}

void ask(int code) {
  const Operation *op = operation_of(code);
  if (op == nullptr) return;
  FormField fields[kMostRanges] = {};
  for (int i = 0; i < op->count; i++) {
    fields[i].label = msgfile_cstr(op->labels[i]);
    fields[i].kind = FORM_TEXT;
  }
  fill_from_selection(fields, op->count);
  FormDialog form{"analysis", msgfile_cstr(MSG_ANALYSIS_TITLE), fields, op->count, 0};
  for (;;) {
    if (!form_dialog_run(&form)) return;
    if (complete(*op, fields)) break;
    message_box(msgfile_cstr(MSG_REFUSE_EMPTY_RANGE), msgfile_cstr(MSG_ANALYSIS_TITLE), 1);
  }
  run_operation(*op, fields);
}

}  // namespace

void analysis_dialog_install() { analysis_hooks.ask = ask; }

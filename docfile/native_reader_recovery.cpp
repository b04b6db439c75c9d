// Recovery mode: a damaged file keeps what was read before the damage.
// What the failing record could have left half made is dropped, and the
// user is asked whether to go on with the rest.
#include <cstring>

#include "data/messages.h"
#include "docfile/native_reader_impl.h"
#include "docfile/object_file_hooks.h"
#include "docfile/page_setup_record.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/mode_refusal.h"
#include "foundation/product_record.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/object_list_free.h"
#include "sheet/page_setup.h"

namespace {

// Room for one script literal of a message or of the caller's text.
constexpr size_t LITERAL_BYTES = 2 * PSTR_MAX_LEN + 3;
// Room for the alert's script text: four literals and the message.
constexpr size_t ALERT_BYTES = 4 * LITERAL_BYTES + PSTR_MAX_LEN + 1;
// The print limits of a sheet that prints whole.
constexpr int16_t PRINT_LIMIT_ALL = 0x7fff;

void forget_linked_documents(WorksheetDocument *document) {
  for (int i = 0; i < document->link_count; i++) {
    WorksheetDocument *linked = document->links[i].shadow;
    if (linked == nullptr) continue;
    document->links[i].shadow = nullptr;
    doc_free(linked, 1);
  }
}

// Frees a break table that a sheet record and the document's current-sheet
// fields may share.
void free_breaks(BreakRun **table, int16_t *count, BreakRun *shared) {
  if (*table != shared) mem_free_and_null(table);
  *table = nullptr;
  *count = 0;
}

void empty_row_breaks(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord *sheet = &document->sheets[p];
    free_breaks(&sheet->row_breaks, &sheet->row_break_count, document->row_breaks);
  }
  free_breaks(&document->row_breaks, &document->row_break_count, nullptr);
}

void empty_column_breaks(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord *sheet = &document->sheets[p];
    free_breaks(&sheet->column_breaks, &sheet->column_break_count, document->column_breaks);
  }
  free_breaks(&document->column_breaks, &document->column_break_count, nullptr);
}

void print_limits_to_all(SheetBounds *area) {
  area->last_row = PRINT_LIMIT_ALL;
  area->last_column = PRINT_LIMIT_ALL;
}

// The print settings as a new document has them, with one default page
// setup. 0 when the setup cannot be made.
int reset_print_settings(WorksheetDocument *document) {
  document->forced_breaks[1] = BOUNDS_UNSET;
  document->forced_breaks[3] = BOUNDS_UNSET;
  print_limits_to_all(&document->print_area);
  for (int p = 0; p < document->sheet_count; p++)
    print_limits_to_all(&document->sheets[p].print_area);
  page_setup_free_document(document);
  PageSetup *setup = page_setup_create(PAGE_SETUP_WORKSHEET, msg_lookup(MSG_DEFAULT_SETUP));
  if (setup == nullptr) return 0;
  document->page_setups = setup;
  document->page_setup_count = 1;
  return 1;
}

// Message `n` as a script literal in `out`. 0 when it does not fit.
int quote_message(int n, char *out) {
  char text[PSTR_MAX_LEN + 2];
  msg_copy_cstr(n, text);
  return script_quote_cstr(text, out, LITERAL_BYTES);
}

}  // namespace

int native_recover_partial(NativeReadState *state) {
  WorksheetDocument *document = state->main;
  const uint16_t highest = state->highest_type;
  forget_linked_documents(document);
  if (highest <= NREC_ROW_BREAKS) empty_row_breaks(document);
  if (highest <= NREC_COLUMN_BREAKS) empty_column_breaks(document);
  if (highest <= NREC_GROUP_END) doc_free_objects(document);
  if (highest <= NREC_PAGE_SETUP && !reset_print_settings(document)) return 0;
  return confirm_recovery_notice(msg_cstr(MSG_RECOVERED_PART));
}

int confirm_recovery_notice(const char *text) {
  char literal[4][LITERAL_BYTES];
  if (!script_quote_cstr(text, literal[0], LITERAL_BYTES) ||
      !quote_message(MSG_GO_ON, literal[1]) || !quote_message(MSG_STOP, literal[2]) ||
      !quote_message(mode_name_message(product_record.mode_word), literal[3])) {
    return 0;
  }
  char format[PSTR_MAX_LEN + 2];
  msg_copy_cstr(MSG_RECOVERY_ALERT, format);
  char script[ALERT_BYTES];
  const int length =
      format_text(script, sizeof script, format, literal[0], literal[1], literal[2], literal[3]);
  // A cut text would be another script: refuse it rather than run it.
  if (length >= static_cast<int>(sizeof script) - 1) return 0;
  return run_script_text(script) ? 1 : 0;
}

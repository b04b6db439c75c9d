// The callback vector: the workbook as add-in libraries reach it. Texts
// that go into script text go in as quoted literals only.
#include <cstdio>
#include <cstring>

#include "extern/addin_cell_format.h"
#include "extern/addin_recalc.h"
#include "extern/addin_reference.h"
#include "extern/addin_vectors.h"
#include "formula/value_ref.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/script_quote.h"
#include "script/named_events.h"
#include "script/run_script.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/entry_line.h"
#include "sheet/listeners.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "shell/message_box.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum { ERROR_NO_MEMORY_VALUE = 7, SCRIPT_ROOM = 128, REDRAW_OPTIONS = 4, TEXT_DIGITS = 15 };

WorksheetDocument *document_or_current(void *document) {
  return document != nullptr ? static_cast<WorksheetDocument *>(document) : current_document;
}

// Reads "document:A1": 0 when the text names no cell.
int parse_cell(const char *text, int *row, int *column) {
  return addin_read_cell(addin_cell_part(text), row, column) != nullptr;
}

// Slot 0: the cell's value on the current document's current sheet; a
// text becomes a block the library owns (length byte, text, NUL).
int cell_value(const char *reference, ValueRecord *out) {
  int row, column;
  *out = ValueRecord{};
  if (reference == nullptr || !parse_cell(reference, &row, &column)) return 0;
  if (current_document == nullptr) {
    val_set_error(out, ERR_NO_DOCUMENT);
    return 0;
  }
  vm_push_cell_value(out, current_document, -2, row, column);
  if (out->tag != VAL_HEAP_TEXT && out->tag != VAL_OWNED_TEXT) return 1;
  const LenString *text = val_text(out);
  const int n = text != nullptr ? text[0] : 0;
  auto *copy = static_cast<LenString *>(mem_alloc_raw(size_t(n) + 2));
  if (copy == nullptr) {
    val_set_error(out, ERROR_NO_MEMORY_VALUE);
    return 0;
  }
  copy[0] = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(copy + 1, text + 1, size_t(n));
  *out = ValueRecord{};
  out->tag = VAL_HEAP_TEXT;
  addin_set_value_text(out->payload, copy);
  return 1;
}

// Slot 5: "document:A1..B2" (or one cell) of the current document's
// current sheet is marked for repainting while screen updating is on.
void redraw_range(const char *reference) {
  int r1, c1, r2, c2;
  const char *end =
      reference != nullptr ? addin_read_cell(addin_cell_part(reference), &r1, &c1) : nullptr;
  if (end == nullptr || current_document == nullptr) return;
  if (end[0] != '.' || end[1] != '.' || addin_read_cell(end + 2, &r2, &c2) == nullptr)
    r2 = r1, c2 = c1;
  sheet_invalidate_range(current_document, -1, r1 < r2 ? r1 : r2, r1 < r2 ? r2 : r1,
                         c1 < c2 ? c1 : c2, c1 < c2 ? c2 : c1, 0, REDRAW_OPTIONS);
}

void post_event(const char *name) {
  LenString text[PSTR_MAX_LEN + 2];
  event_post_now(c_to_pstr(name, text));
}

// Slot 10: the text runs as the script of a fresh universal event, posted
// to run at the next idle moment; the previous such event is removed.
void run_script(const char *text) {
  static int counter;
  if (text == nullptr || text[0] == '\0') return;
  if (counter != 0) {
    char statement[64];
    std::snprintf(statement, sizeof statement, "REMOVE EVENT \"vlcom%d\"", counter);
    run_script_text(statement);
  }
  char *script = addin_event_script(++counter, text);
  if (script == nullptr) return;
  run_script_text(script);
  mem_free_and_null(&script);
}

int runtime_edition() { return product_record.runtime_edition != 0 ? 1 : 0; }

int32_t range_listener(void *document, int first_sheet, int last_sheet, int first_row, int last_row,
                       int first_column, int last_column, int32_t mask, void *proc, void *data) {
  WorksheetDocument *d = document_or_current(document);
  if (d == nullptr) return -1;
  if (first_sheet == -2) first_sheet = d->current_sheet;
  if (last_sheet == -2) last_sheet = d->current_sheet;
  return add_range_listener(d, first_sheet, last_sheet, first_row, last_row, first_column,
                            last_column, mask, reinterpret_cast<RangeListenerFn>(proc), data);
}

int32_t cell_listener(void *document, int sheet, int row, int column, void *proc, void *data) {
  WorksheetDocument *d = document_or_current(document);
  if (d == nullptr) return -1;
  return add_cell_listener(d, sheet == -2 ? d->current_sheet : sheet, row, column,
                           reinterpret_cast<CellListenerFn>(proc), data);
}

// Slot 16: the cell's value and its display text, in a buffer the next
// call reuses (a text value points at it); an empty cell gives type 13 and
// the empty text.
const char *value_and_text(ValueRecord *out, void *document, int sheet, int row, int column) {
  static LenString text[PSTR_MAX_LEN + 2];
  WorksheetDocument *d = document_or_current(document);
  text[0] = text[1] = 0;
  *out = ValueRecord{};
  if (d == nullptr) return nullptr;
  if (sheet == -2) sheet = d->current_sheet;
  if (!vm_push_cell_value(out, d, sheet, row, column)) {
    *out = ValueRecord{};
    out->tag = VAL_NULL;
    return reinterpret_cast<const char *>(text + 1);
  }
  cell_lookup(d, sheet, row, column);
  cell_to_text(d, d->option_word | DOC_OPTION_SHOW_VALUES, text, sheet, row, column, TEXT_DIGITS);
  text[text[0] + 1] = 0;
  if (out->tag == VAL_HEAP_TEXT || out->tag == VAL_OWNED_TEXT) {
    *out = ValueRecord{};
    out->tag = VAL_HEAP_TEXT;
    addin_set_value_text(out->payload, text);
  }
  return reinterpret_cast<const char *>(text + 1);
}

// Slot 17: "=..." enters a formula, anything else data (at most 255 bytes).
int enter_text(const char *text, void *document, int sheet, int row, int column) {
  WorksheetDocument *d = document_or_current(document);
  if (d == nullptr || text == nullptr) return 0;
  LenString data[PSTR_MAX_LEN + 2];
  EntryRequest request{};
  request.range = RangeRef{int16_t(row),   int16_t(row),  int16_t(column), int16_t(column), d,
                           int16_t(sheet), int16_t(sheet)};
  if (text[0] == '=') {
    request.formula = text;
  } else {
    request.text = c_to_pstr(text, data);
    data[data[0] + 1] = 0;
  }
  const int result = enter_cell(&request);
  addin_recalc_check();
  return result;
}

// Slots 18 and 19: a script statement with the name as a quoted literal.
void *run_document_statement(const char *words, const LenString *name, int flags) {
  LenString quoted[PSTR_MAX_LEN + 2];
  if (name == nullptr || !script_quote_pstr(name, quoted)) return nullptr;
  char literal[PSTR_MAX_LEN + 2], statement[2 * PSTR_MAX_LEN];
  std::snprintf(statement, sizeof statement, "%s%s TYPE 0 OPTIONS \"%s\"", words,
                pstr_to_c(quoted, literal), (flags & 1) ? "s" : "S");
  return run_script_text(statement) ? current_document : nullptr;
}

void *new_document(const LenString *name, int flags) {
  return run_document_statement("NEW DOCUMENT ", name, flags);
}

void *open_document(const LenString *name, int flags) {
  const WindowRecord *window = name != nullptr ? win_find_by_name(name) : nullptr;
  if (window != nullptr && win_kind(window) == WINDOW_KIND_WORKSHEET) return win_document(window);
  return run_document_statement("OPEN DOCUMENT getcwd() & getenv(16) & ", name, flags);
}

int find_sheet(void *document, const LenString *name) {
  WorksheetDocument *d = document_or_current(document);
  return d != nullptr ? sheet_find_by_name(d, name) : -1;
}

// Slot 21: the text the entry line would show, in a buffer the next call
// reuses; null when the document is not open.
const char *entry_text(void *document, int sheet, int row, int column) {
  static LenString buffer[EDIT_TEXT_BUFFER];
  WorksheetDocument *d = document_or_current(document);
  if (d == nullptr || !doc_is_open(d)) return nullptr;
  cell_edit_text(d, sheet == -2 ? d->current_sheet : sheet, row, column, buffer);
  return reinterpret_cast<const char *>(buffer + 1);
}
int reserved_five(void *, void *, void *, void *, void *) { return 0; }
int reserved_four(void *, void *, void *, void *) { return 0; }

// Slot 26: bit 0 notices, bit 1 alert boxes; a value of 0 or more sets
// them, a negative one only reads them.
int display_switches(int value) {
  const int before = (notices_enabled != 0 ? 1 : 0) | (alerts_enabled != 0 ? 2 : 0);
  if (value >= 0) {
    notices_enabled = static_cast<int16_t>(value & 1);
    alerts_enabled = static_cast<int16_t>((value >> 1) & 1);
  }
  return before;
}

const AddinCallbacks callbacks = {
    cell_value,
    addin_recalc_table_word,
    addin_recalc_requested_word,
    addin_auto_recalc_word,
    addin_mark_cell,
    redraw_range,
    addin_recalc_check,
    addin_recalc_pending,
    addin_mark_all,
    post_event,
    run_script,
    runtime_edition,
    range_listener,
    cell_listener,
    remove_range_listener,
    remove_cell_listener,
    value_and_text,
    enter_text,
    new_document,
    open_document,
    find_sheet,
    entry_text,
    addin_cell_format,
    reserved_five,
    addin_size_entry,
    reserved_four,
    display_switches,
};

}  // namespace

// Every quote of the text doubled: room for twice the text.
char *addin_event_script(int event, const char *text) {
  const size_t room = 2 * std::strlen(text) + SCRIPT_ROOM;
  auto *script = static_cast<char *>(mem_alloc_zero_quiet(room));
  if (script == nullptr) return nullptr;
  int n = std::snprintf(script, room, "NEW EVENT \"vlcom%d\" UNIVERSAL SCRIPT \"", event);
  for (const char *p = text; *p != '\0'; p++) {
    if (*p == '"') script[n++] = '"';
    script[n++] = *p;
  }
  std::snprintf(script + n, room - size_t(n), "\" POST EVENT  \"vlcom%d\" AFTER 0 SECONDS", event);
  return script;
}

const AddinCallbacks *addin_callbacks() { return &callbacks; }

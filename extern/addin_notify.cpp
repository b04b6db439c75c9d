// Telling the add-in libraries of the workbook's events: each walks the
// libraries in load order and calls the slot of every library that fills
// it. A cell's reference text is made once per event, and only when some
// library listens.
#include "extern/addin_notify.h"

#include <cstring>

#include "extern/boundin.h"
#include "foundation/value.h"
#include "sheet/addin_events.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "shell/idle_tick.h"

namespace {

// Sends workbook events to the loaded libraries by picking one member of their slot tables and
// calling it wherever it is not null. Cell events first check that someone listens, then build the
// reference text in a local buffer that lives only as long as the calls. The cell query is the one
// event that takes an answer back. Installing routes four of these functions through the model's
// event table.
enum { CELL_REFERENCE_FLAGS = 160 };

template <typename Slot>
bool anyone_listens(Slot AddinNotifySlots::*slot) {
  for (int i = 0; i < boundin_list.count; i++)
    if (boundin_list.libraries[i].slots.*slot != nullptr) return true;
  return false;
}

// Calls the slot of every library that has it.
template <typename Slot, typename... Args>
void tell_all(Slot AddinNotifySlots::*slot, Args... args) {
  for (int i = 0; i < boundin_list.count; i++)
    if (Slot fn = boundin_list.libraries[i].slots.*slot) fn(args...);
}

// Never gives null: a missing document or name becomes a static empty text, which stays valid
// after the return.
const LenString *name_of(WorksheetDocument *document) {
  static const LenString empty[1] = {0};
  const LenString *name = document != nullptr ? doc_name(document) : nullptr;
  return name != nullptr ? name : empty;
}

// "name:reference" of a cell, without a sheet part: the form the cell
// value callback reads back.
void cell_text(WorksheetDocument *document, int row, int column, LenString out[REF_TEXT_SIZE]) {
  const LenString *name = name_of(document);
  LenString reference[REF_TEXT_SIZE];
  cell_ref_text(reference, REF_TEXT_NO_SHEET, row, column, CELL_REFERENCE_FLAGS, REF_STYLE_A1);
  int n = name[0];
  std::memcpy(out + 1, name + 1, size_t(n));
  // The colon is counted in n: a name of 4 bytes and a reference of 2 make n 5 and the total
  // length 7.
  out[++n] = ':';
  const int room = PSTR_MAX_LEN - n;
  const int m = reference[0] < room ? reference[0] : room;
  std::memcpy(out + 1 + n, reference + 1, size_t(m));
  out[0] = static_cast<uint8_t>(n + m);
  out[out[0] + 1] = 0;
}

}  // namespace

void addin_notify_recalc_begin(WorksheetDocument *document) {
  tell_all(&AddinNotifySlots::recalc_begin, name_of(document));
}

void addin_notify_recalc_end(WorksheetDocument *document) {
  tell_all(&AddinNotifySlots::recalc_end, name_of(document));
}

void addin_notify_idle() { tell_all(&AddinNotifySlots::idle); }

void addin_notify_edit(WorksheetDocument *document) {
  const LenString *name = name_of(document);
  char text[PSTR_MAX_LEN + 2];
  tell_all(&AddinNotifySlots::edit, static_cast<const char *>(pstr_to_c(name, text)));
}

// The sheet is dropped and the reference text has no sheet part, so a listener cannot tell from
// its arguments which sheet changed.
void addin_notify_cell_changed(WorksheetDocument *document, int /*sheet*/, int row, int column,
                               int kind) {
  if (!anyone_listens(&AddinNotifySlots::cell_changed)) return;
  LenString text[REF_TEXT_SIZE];
  cell_text(document, row, column, text);
  tell_all(&AddinNotifySlots::cell_changed, static_cast<const LenString *>(text), int32_t{kind});
}

void addin_notify_document(const LenString *path) {
  if (path == nullptr || path[0] == 0) return;
  tell_all(&AddinNotifySlots::document_changed, path);
}

void addin_query_cell(AddinCellAnswer *answer, WorksheetDocument *document, int row, int column,
                      double time_of_day) {
  if (!anyone_listens(&AddinNotifySlots::cell_query)) return;
  LenString text[REF_TEXT_SIZE];
  cell_text(document, row, column, text);
  // One query record serves all the libraries, so a value changed by a library that leaves the
  // marker at 1 is what the next one sees.
  AddinCellQuery query{};
  std::memcpy(query.value, &answer->value, sizeof query.value);
  for (int i = 0; i < boundin_list.count; i++) {
    auto fn = boundin_list.libraries[i].slots.cell_query;
    if (fn == nullptr) continue;
    query.marker = 1;
    fn(&query, text, static_cast<int32_t>(time_of_day));
    if (query.marker != 1) break;
  }
  // Copied back even when no library changed the marker, so the answer may carry a new value with
  // mode 1. Without a listener the answer is left untouched, so the mode the caller preset stands.
  std::memcpy(&answer->value, query.value, sizeof answer->value);
  answer->mode = query.marker;
}

void addin_notify_cell_value(WorksheetDocument *document, int row, int column,
                             const ValueRecord *value) {
  if (!anyone_listens(&AddinNotifySlots::cell_value)) return;
  LenString text[REF_TEXT_SIZE];
  cell_text(document, row, column, text);
  tell_all(&AddinNotifySlots::cell_value, static_cast<const LenString *>(text), value);
}

void addin_notify_install() {
  // Assigns the whole table, so repeating it after a further load leaves the same four handlers in
  // place.
  addin_events = {
      .cell_changed = addin_notify_cell_changed,
      .recalc_begin = addin_notify_recalc_begin,
      .recalc_end = addin_notify_recalc_end,
      .document_changed = addin_notify_document,
  };
}

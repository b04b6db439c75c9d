// Committing an entry: the typed text goes into its cell through the
// worksheet model's cell entry, is recorded as the statement that enters
// it again, and on failure stays in the text control with the faulty part
// selected.
#include <algorithm>
#include <cstring>
#include <string>

#include "extern/addin_notify.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "script/recorder.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/entry_line.h"
#include "sheet/oprec.h"
#include "sheet/reference_text.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

constexpr int kEventCommit = 16;
// The recorded copy of a text must stay under this.
constexpr int32_t kCopyLimit = 256;
constexpr int kStatementSize = 600;

// The cell an entry goes to.
struct EntryTarget {
  int16_t sheet, row, column;
};

EntryTarget target_of(const SheetEntryPart &entry) {
  EntryTarget target{current_sheet, current_row, current_column};
  if (entry.active_text != entry.edit_line)
    control_linked_cell(entry.active_text, &target.sheet, &target.row, &target.column);
  return target;
}

// A window showing another sheet than the document's current one shows
// the current one for the entry and goes back afterwards.
struct SheetSwitch {
  WindowRecord *window = nullptr;
  int back = -1;
  SheetSwitch(WindowRecord *w, WorksheetDocument *document) {
    const int shown = sheetwin_shown_sheet(w);
    if (shown == document->current_sheet) return;
    window = w;
    back = sheet_position(document, shown);
    sheetwin_switch_sheet(w, sheet_position(document, document->current_sheet), 0);
  }
  ~SheetSwitch() {
    if (window != nullptr && entry_window_alive(window)) sheetwin_switch_sheet(window, back, 0);
  }
};

// The text into the cell, as a formula, a number or a text (a
// leading double quote dropped).
int enter_text(WorksheetDocument *document, const EntryTarget &at, const std::string &text,
               bool is_number, double number) {
  EntryRequest request{};
  request.range = RangeRef{at.row, at.row, at.column, at.column, document, at.sheet, at.sheet};
  if (!text.empty() && text[0] == '=') {
    request.formula = text.c_str();
    return enter_cell(&request);
  }
  const size_t skip = !text.empty() && text[0] == '"' ? 1 : 0;
  LenString typed[PSTR_MAX_LEN + 2];
  const size_t length = std::min<size_t>(text.size() - skip, PSTR_MAX_LEN);
  typed[0] = static_cast<LenString>(length);
  std::memcpy(typed + 1, text.data() + skip, length);
  typed[length + 1] = 0;
  ValueRecord value{};
  if (is_number) {
    value.tag = VAL_NUMBER;
    value.number = number;
  } else {
    const LenString *held = typed;
    value.tag = VAL_HEAP_TEXT;
    std::memcpy(value.payload, &held, sizeof held);
  }
  request.value = &value;
  request.text = typed;
  return enter_cell(&request);
}

// The statement that enters the text again goes to the recorder.
void record_entry(WorksheetDocument *document, const EntryTarget &at, const std::string &text,
                  bool is_number, int32_t copy_length) {
  char statement[kStatementSize];
  LenString reference[PSTR_MAX_LEN + 2];
  cell_ref_text(reference, at.sheet, at.row, at.column, ENTRY_REF_WITH_SHEET,
                document->reference_style);
  const bool fits = copy_length < kCopyLimit &&
                    entry_recorded_statement(text.c_str(), static_cast<int32_t>(text.size()),
                                             is_number, reference, statement, kStatementSize);
  if (fits)
    recorder_append(statement, 0);
  else if (recorder_target != nullptr)
    report_error(ERR_ENTRY_NOT_RECORDED);
}

void mark_edited(WorksheetDocument *document, int sheet) {
  document->modified = 1;
  document->change_counter++;
  if (sheet >= 0 && sheet < document->sheet_index_count) document->sheet_index[sheet].untouched = 0;
  addin_notify_edit(document);
  recalc_schedule_pending();
}

// A locked cell or one whose style takes no entry ends the entry.
bool entry_refused_for_good(const WorksheetDocument *document, const EntryTarget &at) {
  cell_lookup(document, at.sheet, at.row, at.column);
  const bool locked =
      document->protection != 0 && (cell_lookup_state.image.state & CELL_LOCKED) != 0;
  return locked ||
         (entry_cell_style_bits(document, at.sheet, at.row, at.column) & STYLE_NO_ENTRY) != 0;
}

// Any other refusal: the text stays, its faulty part selected.
void reopen(WindowRecord *window, ControlRecord *control) {
  SheetEntryPart *entry = entry_part(window);
  ctl_set_focus(&window->controls, control, 1);
  const int32_t length = control->text.length;
  const int32_t start = std::clamp<int32_t>(entry_error_span.start, 0, length);
  const int32_t end = std::clamp<int32_t>(entry_error_span.end, start, length);
  text_set_selection(&control->text, start, end, window->controls.draw_hook);
  entry->active_text = control;
  entry_sync_edit_line(window);
}

}  // namespace

int entry_enter_typed(WorksheetDocument *document, int sheet, int row, int column,
                      const LenString *text) {
  const std::string typed(reinterpret_cast<const char *>(text + 1), text[0]);
  double number = 0;
  const bool is_number = entry_classify_number(typed.c_str(), text[0], &number);
  const EntryTarget at{static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                       static_cast<int16_t>(column)};
  return enter_text(document, at, typed, is_number, number);
}

// The commit, in this order:
// 1. A key that the entry's origin answers is left to it.
// 2. A held script's commit event may refuse the entry.
// 3. The text read as a number, as entry reads it.
// 4. A text too long to record is refused (a formula excepted).
// 5. The target cell, its sheet shown for the while.
// 6. The text into the cell.
// 7. Entered: the document edited, the statement recorded, the windows
//    brought up to date.
// 8. Refused: a locked cell ends the entry, else the text stays.
EntryCommit entry_commit(WindowRecord *window, int key, int modifiers) {
  // 1.
  if (entry_defer_to_origin(key, modifiers)) return ENTRY_COMMIT_DEFERRED;
  SheetEntryPart *entry = entry_part(window);
  // 2.
  if (entry->held_script != nullptr &&
      !script_fire_window_event(kEventCommit, window, nullptr, nullptr, nullptr, nullptr)) {
    if (!entry_window_alive(window)) sheet_current_from_front();
    return ENTRY_COMMIT_FAILED;
  }
  ControlRecord *control = entry->active_text;
  const std::string text(text_real_chars(&control->text),
                         static_cast<size_t>(control->text.length));
  const auto length = static_cast<int32_t>(text.size());
  // 3.
  double number = 0;
  const bool is_number = entry_classify_number(text.c_str(), length, &number);
  // 4.
  const int32_t copy_length = is_number ? length : entry_recording_length(text.c_str(), length);
  if (!is_number && copy_length >= kCopyLimit && text[0] != '=') {
    report_error(ERR_ENTRY_TEXT_TOO_LONG);
    return ENTRY_COMMIT_FAILED;
  }
  if (entry_refuse_colon_range(text.c_str(), text.size())) return ENTRY_COMMIT_FAILED;
  // 5.
  WorksheetDocument *document = win_document(window);
  const EntryTarget at = target_of(*entry);
  int entered = 0;
  {
    SheetSwitch on_sheet(window, document);
    // 6.
    cursor_push_busy(window);
    ctl_set_focus(&window->controls, control, 0);
    cursor_pop(window);
    oprec_end(0);
    entered = enter_text(document, at, text, is_number, number);
  }
  if (!entry_window_alive(window)) return entered ? ENTRY_COMMITTED : ENTRY_COMMIT_FAILED;
  if (!entered) {
    // 8.
    if (entry_refused_for_good(document, at))
      entry_end_plainly(window, ENTRY_KEY_TAB, modifiers);
    else
      reopen(window, control);
    return ENTRY_COMMIT_FAILED;
  }
  // 7.
  entry->held_script = nullptr;
  mark_edited(document, at.sheet);
  record_entry(document, at, text, is_number, copy_length);
  update_sheet_windows(0);
  if (!entry_window_alive(window)) return ENTRY_COMMITTED;
  device_set_port(window);
  entry_finish_control(control);
  if (key == ENTRY_KEY_TAB && control != entry->edit_line)
    sheetctl_tab_focus(control, key, modifiers);
  return ENTRY_COMMITTED;
}

// Making an undo record before an edit and extending it while typing goes
// on.
#include "objects/text_undo.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/text_edit.h"
#include "objects/text_runs.h"
#include "sheet/oprec.h"
#include "sheetwin/handlers.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t STEP = 256;

// The groups each label saves; Cut, Clear, typing and the replace of one
// match add the styles only when the text has more than one. A paste
// always saves them: a styled paste brings its own.
uint16_t label_groups(const TextEditState *text, int label) {
  uint16_t styles = text->style_count > 1 ? TEXT_UNDO_STYLES : 0;
  switch (label) {
    case TEXT_UNDO_PASTE:
      return TEXT_UNDO_CHARS | TEXT_UNDO_STYLES;
    case TEXT_UNDO_SINGLE_STYLE:
      return TEXT_UNDO_STYLES;
    case TEXT_UNDO_CUT_TO_MAXIMUM:
      return TEXT_UNDO_FORMAT | TEXT_UNDO_CHARS | TEXT_UNDO_STYLES | TEXT_UNDO_ATTRIBUTES;
    case TEXT_UNDO_LAYOUT:
    case TEXT_UNDO_REPLACE_ALL:
      return TEXT_UNDO_FORMAT;
    case TEXT_UNDO_ATTRIBUTE:
      return TEXT_UNDO_ATTRIBUTES;
    default:  // Cut, Clear, Typing, Replace one
      return TEXT_UNDO_CHARS | styles;
  }
}

// Edits that are whole at once: typing cannot extend them.
bool label_closed(int label) {
  return label == TEXT_UNDO_CUT || label == TEXT_UNDO_PASTE || label == TEXT_UNDO_CLEAR ||
         label == TEXT_UNDO_CUT_TO_MAXIMUM || label == TEXT_UNDO_REPLACE_ONE;
}

// The slot a new record goes to: the worksheet's own in the active
// worksheet window (*worksheet set), else the current window's; false
// when there is no window to keep undo.
bool choose_slot(TextUndoSlot *slot, bool *worksheet) {
  WindowRecord *window = current_port != nullptr ? current_port->owner : nullptr;
  if (window == nullptr) return false;
  WorksheetWindowTail *tail = window == active_sheet_window ? sheetwin_tail(window) : nullptr;
  *worksheet = tail != nullptr;
  *slot = tail != nullptr ? TextUndoSlot{&tail->undo_owner, &tail->undo_record, &tail->undo_pending}
                          : text_undo_list_slot(&window->controls);
  return true;
}

// The saved characters in a buffer of whole steps with room after them.
int save_chars(TextUndoRecord *record, const char *chars, int32_t count) {
  int32_t capacity = count / STEP * STEP + STEP;
  record->saved_text = static_cast<char *>(mem_alloc_zero(size_t(capacity)));
  if (record->saved_text == nullptr) return 0;
  if (count > 0) std::memcpy(record->saved_text, chars, size_t(count));
  record->saved_capacity = capacity;
  record->saved_length = count;
  return 1;
}

int save_styles(TextUndoRecord *record, const TextEditState *text) {
  int count = text->style_count;
  record->saved_styles =
      static_cast<TextStyle *>(mem_alloc_zero(sizeof(TextStyle) * size_t(count > 0 ? count : 1)));
  if (record->saved_styles == nullptr) return 0;
  record->saved_style_count = text->style_count;
  for (int i = 0; i < count; i++) {
    if (!text_style_copy(&text->styles[i], &record->saved_styles[i])) return 0;
  }
  void *runs = nullptr;
  if (!mem_dup_block(text->runs, &runs, sizeof(StyleRun) * size_t(text->run_capacity))) return 0;
  record->saved_runs = static_cast<StyleRun *>(runs);
  record->saved_run_capacity = text->run_capacity;
  return 1;
}

int save_rulers(TextUndoRecord *record, const TextEditState *text) {
  void *rulers = nullptr;
  if (!mem_dup_block(text->rulers, &rulers, sizeof(Ruler) * size_t(text->ruler_count))) return 0;
  record->saved_rulers = static_cast<Ruler *>(rulers);
  for (int i = 0; i < text->ruler_count; i++) record->saved_rulers[i].owned = nullptr;
  return 1;
}

void save_state(TextUndoRecord *record, const TextEditState *text, int label) {
  record->text_box = const_cast<TextEditState *>(text);
  record->range_start = record->current_end = text->sel_start;
  record->range_end = text->sel_end;
  record->saved_length = text->sel_end - text->sel_start;
  record->saved_format[0] = text->top_margin;
  record->saved_format[1] = text->bottom_margin;
  record->saved_format[2] = text->left_margin;
  record->saved_format[3] = text->right_margin;
  record->saved_format[4] = text->tab_width;
  record->saved_flags = text->flags;
  record->saved_flags2 = text->flags2;
  record->saved_style_count = text->style_count;
  record->saved_ruler_count = text->ruler_count;
  record->saved_run_count = text->run_count;
  record->saved_max_length = text->max_length;
  record->label = static_cast<int16_t>(label);
  record->open = label_closed(label) ? 0 : 1;
}

int save_groups(TextUndoRecord *record, const TextEditState *text) {
  if ((record->groups & TEXT_UNDO_FORMAT) && !save_rulers(record, text)) return 0;
  if ((record->groups & TEXT_UNDO_CHARS) &&
      !save_chars(record, text_real_chars(text) + text->sel_start, record->saved_length)) {
    return 0;
  }
  return (record->groups & TEXT_UNDO_STYLES) == 0 || save_styles(record, text);
}

}  // namespace

int text_undo_create(TextEditState *text, const TextUndoSlot *given, int label) {
  // 1, 2. Masked texts and number fields keep no undo, nor do windows
  // without it. An older record goes all the same: it no longer fits the
  // text after this edit.
  TextUndoSlot slot{};
  bool worksheet = false;
  bool kept = text->masked_text == nullptr &&
              (text->flags2 & (TEXTF2_NUMBER_FIELD | TEXTF2_NO_UNDO)) == 0 &&
              (given != nullptr || choose_slot(&slot, &worksheet));
  if (!kept) {
    if (text->undo != nullptr) text_free_undo(nullptr, &text->undo);
    return 1;
  }
  if (given != nullptr) slot = *given;
  // The slot's old record goes before the text edit is recorded.
  text_undo_release_slot(&slot);
  if (worksheet) oprec_end(1);
  oprec_begin(worksheet ? OPREC_TEXT_EDIT : -OPREC_TEXT_EDIT);
  // 3. The slot takes the text box; its old record goes.
  if (text->undo != nullptr) text_free_undo(nullptr, &text->undo);
  *slot.owner = text->owner;
  // 4. The record.
  auto *record = static_cast<TextUndoRecord *>(mem_alloc_zero(sizeof(TextUndoRecord)));
  if (record != nullptr) {
    save_state(record, text, label);
    record->groups = label_groups(text, label);
    record->slot = slot;
  }
  // 5. All or nothing.
  if (record == nullptr || !save_groups(record, text)) {
    text_free_undo(nullptr, &record);
    *slot.owner = nullptr;
    *slot.record = nullptr;
    *slot.label = 0;
    return 0;
  }
  *slot.record = record;
  *slot.label = static_cast<int16_t>(label);
  text->undo = record;
  return 1;
}

int text_undo_continue(TextEditState *text, int label) {
  TextUndoRecord *record = text->undo;
  if (record == nullptr || !record->open) return 0;
  record->current_end = text->sel_start;
  uint16_t needed = label == TEXT_UNDO_TYPING         ? TEXT_UNDO_CHARS
                    : label == TEXT_UNDO_SINGLE_STYLE ? TEXT_UNDO_STYLES
                    : label == TEXT_UNDO_LAYOUT       ? TEXT_UNDO_FORMAT
                                                      : 0;
  if (needed != 0 && (record->groups & needed)) return 1;
  record->open = 0;
  return 0;
}

int text_undo_prepare(TextEditState *text, int label) {
  return text_undo_continue(text, label) || text_undo_create(text, nullptr, label);
}

int text_undo_save_deleted(TextEditState *text, TextUndoRecord *record, int backward) {
  if (record == nullptr || !record->open) return 0;
  int32_t count = text->sel_end - text->sel_start;
  if (!(record->groups & TEXT_UNDO_CHARS) || count == 0 ||
      (backward && text->sel_start >= record->range_start)) {
    return 1;
  }
  int32_t total = record->saved_length + count;
  int32_t capacity = (total + STEP) / STEP * STEP;
  if (capacity > record->saved_capacity) {
    if (!mem_resize(&record->saved_text, size_t(record->saved_capacity), size_t(capacity))) {
      return 0;
    }
    record->saved_capacity = capacity;
  }
  const char *deleted = text_real_chars(text) + text->sel_start;
  char *saved = record->saved_text;
  if (backward) {
    std::memmove(saved + count, saved, size_t(record->saved_length));
    std::memcpy(saved, deleted, size_t(count));
    record->range_start = text->sel_start;
    record->current_end = text->sel_start;
  } else {
    std::memcpy(saved + record->saved_length, deleted, size_t(count));
    record->range_end += count;
    record->current_end = text->sel_end;
  }
  record->saved_length = total;
  return 1;
}

void text_close_undo(TextEditState *text, TextUndoRecord *record) {
  if (record == nullptr && text != nullptr) record = text->undo;
  if (record != nullptr) record->open = 0;
}

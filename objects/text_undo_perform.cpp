// Undo and Redo of a text edit: the record and the text box exchange what
// the record saved, so performing it twice gives the state before the
// first time.
#include <cstring>
#include <utility>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/text_commands.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t STEP = 256;

template <typename T>
void swap_bits(T *a, T *b, T mask) {
  T from_a = *a & mask, from_b = *b & mask;
  *a = static_cast<T>((*a & ~mask) | from_b);
  *b = static_cast<T>((*b & ~mask) | from_a);
}

// Group 1: what stands in [range start, current end) becomes the saved
// text and the saved characters come back, selected.
int exchange_chars(TextEditState *text, TextUndoRecord *record) {
  int32_t count = record->current_end - record->range_start;
  if (count < 0 || record->current_end > text->length) return 0;
  int32_t capacity = count / STEP * STEP + STEP;
  auto *removed = static_cast<char *>(mem_alloc_zero(size_t(capacity)));
  if (removed == nullptr) return 0;
  std::memcpy(removed, text_real_chars(text) + record->range_start, size_t(count));
  // With the runs saved they come back whole; without, they follow the
  // characters (a typed pending style is then undone with them).
  int adjust = (record->groups & TEXT_UNDO_STYLES) ? 0 : 1;
  if (!text_replace_range(text, record->range_start, record->current_end, record->saved_text,
                          record->saved_length, adjust, nullptr)) {
    mem_free_and_null(&removed);
    return 0;
  }
  text->anchor = record->range_start;
  record->current_end = record->range_end;
  text->sel_start = record->range_start;
  text->sel_end = record->range_start + record->saved_length;
  record->current_end = text->sel_end;
  mem_free_and_null(&record->saved_text);
  record->saved_text = removed;
  record->saved_capacity = capacity;
  record->saved_length = count;
  record->range_end = record->range_start + count;
  return 1;
}

void exchange_styles(TextEditState *text, TextUndoRecord *record) {
  std::swap(text->styles, record->saved_styles);
  std::swap(text->style_count, record->saved_style_count);
  std::swap(text->runs, record->saved_runs);
  std::swap(text->run_count, record->saved_run_count);
  std::swap(text->run_capacity, record->saved_run_capacity);
  text->runs[text->run_count] = StyleRun{text->length, -1};
  swap_bits<uint16_t>(&text->flags, &record->saved_flags, TEXTF_SINGLE_STYLE);
}

void exchange_format(TextEditState *text, TextUndoRecord *record) {
  std::swap(text->rulers, record->saved_rulers);
  std::swap(text->ruler_count, record->saved_ruler_count);
  int32_t *fields[5] = {&text->top_margin, &text->bottom_margin, &text->left_margin,
                        &text->right_margin, &text->tab_width};
  for (int i = 0; i < 5; i++) std::swap(*fields[i], record->saved_format[i]);
  swap_bits<uint16_t>(&text->flags, &record->saved_flags, TEXTF_NO_WRAP);
  swap_bits<uint8_t>(&text->flags2, &record->saved_flags2, TEXTF2_NUMBERED);
}

void exchange_attributes(TextEditState *text, TextUndoRecord *record) {
  uint16_t before = text->flags;
  swap_bits<uint16_t>(&text->flags, &record->saved_flags,
                      TEXTF_LIVE_VALUES | TEXTF_SCROLLBAR | TEXTF_UNDO_ATTRIBUTE);
  swap_bits<uint8_t>(&text->flags2, &record->saved_flags2, 0x02);
  if (((before ^ text->flags) & TEXTF_SCROLLBAR) == 0) return;
  if (text->flags & TEXTF_SCROLLBAR) {
    text->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR);  // set again when it is there
    textbox_attach_scrollbar(text);
  } else {
    textbox_detach_scrollbar(text);
  }
}

}  // namespace

int text_undo_perform(ControlRecord *box, TextUndoRecord *record) {
  TextEditState *text = &box->text;
  // 1. Detached while it runs, so that the edits below leave it alone.
  text->undo = nullptr;
  if ((record->groups & TEXT_UNDO_CHARS) && !exchange_chars(text, record)) {
    text->undo = record;
    return 0;
  }
  if (record->groups & TEXT_UNDO_STYLES) exchange_styles(text, record);
  if (record->groups & TEXT_UNDO_FORMAT) exchange_format(text, record);
  if (record->groups & TEXT_UNDO_ATTRIBUTES) exchange_attributes(text, record);
  std::swap(text->max_length, record->saved_max_length);
  text->flags &= static_cast<uint16_t>(~TEXTF_PENDING_STYLE);
  text->flags |= TEXTF_STALE | TEXTF_MODIFIED;
  record->open = 0;
  // The characters came back without shifting the line table.
  text_layout_all(text);
  text_locate_caret(text);
  WindowRecord *window = current_port != nullptr ? current_port->owner : nullptr;
  if (window != nullptr) textbox_redraw_all(text, window->controls.draw_hook);
  text->undo = record;
  return 1;
}

// The text of text boxes, kept in the control's text record: setting it,
// the selection, insertion with its refusals, and the undo state. Least
// forms: no styles, lines or scrolling until the text engine is built.
#include <X11/Xlib.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

int draw_box(ControlRecord *box, const int32_t *) {
  textbox_draw(box);
  return 0;
}

void redraw(ControlRecord *box, ControlDrawHook hook) {
  if (hook != nullptr) hook(draw_box, box);
}

void beep() {
  if (xdisplay.display != nullptr) XBell(xdisplay.display, 50);
}

// Room for `length` characters and the closing zero.
bool reserve(TextRecord *text, int64_t length) {
  if (length + 1 <= text->capacity && text->buffer != nullptr) return true;
  int64_t capacity = (length / TEXT_GROWTH_STEP + 1) * TEXT_GROWTH_STEP;
  if (capacity > TEXT_CAPACITY_LIMIT) return false;
  if (!mem_resize(&text->buffer, static_cast<size_t>(text->capacity),
                  static_cast<size_t>(capacity)))
    return false;
  text->capacity = static_cast<int32_t>(capacity);
  return true;
}

// The text with its line ends made CR, in a new block; null when it holds
// a NUL or there is no memory.
char *converted(const char *source, int32_t length, int32_t *out_length) {
  auto *copy = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, source, static_cast<size_t>(length));
  copy[length] = 0;
  long n = text_newlines_to_cr(copy, length);
  if (n < 0) {
    mem_free_and_null(&copy);
    return nullptr;
  }
  *out_length = static_cast<int32_t>(n);
  return copy;
}

// Replaces [start, end) of the text; 0 when there is no room.
int replace(TextRecord *text, int32_t start, int32_t end, const char *insert, int32_t n) {
  int64_t length = int64_t{text->length} - (end - start) + n;
  if (!reserve(text, length)) return 0;
  std::memmove(text->buffer + start + n, text->buffer + end,
               static_cast<size_t>(text->length - end));
  std::memcpy(text->buffer + start, insert, static_cast<size_t>(n));
  text->length = static_cast<int32_t>(length);
  text->buffer[text->length] = 0;
  text->selection_start = text->selection_end = start + n;
  return 1;
}

}  // namespace

int text_set_text(ControlRecord *box, const char *text, int32_t length, ControlDrawHook hook) {
  if (box == nullptr || length < 0 || (text == nullptr && length > 0)) return 0;
  TextRecord *record = &box->text;
  int32_t n = 0;
  char *copy = converted(text != nullptr ? text : "", length, &n);
  if (copy == nullptr) return 0;
  // Setting the text never fails for the maximum length: it cuts.
  if (record->max_length > 0 && n > record->max_length) n = record->max_length;
  record->length = 0;
  int done = replace(record, 0, 0, copy, n);
  mem_free_and_null(&copy);
  if (!done) return 0;
  record->selection_start = record->selection_end = 0;
  box->flags &= static_cast<uint16_t>(~CONTROL_CHANGED);
  redraw(box, hook);
  return 1;
}

void text_set_selection(ControlRecord *box, int32_t start, int32_t end, ControlDrawHook hook) {
  TextRecord *record = &box->text;
  auto clamp = [record](int32_t v) {
    return v < 0 ? 0 : (v > record->length ? record->length : v);
  };
  start = clamp(start);
  end = clamp(end);
  record->selection_start = start < end ? start : end;
  record->selection_end = start < end ? end : start;
  redraw(box, hook);
}

int text_insert(ControlRecord *box, const char *text, int32_t length, int mode,
                ControlDrawHook hook) {
  if (box == nullptr || length < 0 || (text == nullptr && length > 0)) return 0;
  TextRecord *record = &box->text;
  int32_t start = record->selection_start, end = record->selection_end;
  if (mode == 0) end = start;
  if (mode == -1) start = end;
  int32_t n = 0;
  char *copy = converted(text != nullptr ? text : "", length, &n);
  if (copy == nullptr) return 0;
  bool too_long = record->max_length > 0 &&
                  int64_t{record->length} - (record->selection_end - record->selection_start) + n >
                      record->max_length;
  int done = 0;
  if ((record->flags & TEXT_READ_ONLY) != 0 || too_long)
    beep();
  else
    done = replace(record, start, end, copy, n);
  mem_free_and_null(&copy);
  if (!done) return 0;
  box->flags |= CONTROL_CHANGED;
  redraw(box, hook);
  return 1;
}

void text_free_undo(ControlList *list, ControlRecord *box) {
  if (list == nullptr || (box != nullptr && list->undo_owner != box)) return;
  mem_free_and_null(&list->undo_record);
  list->undo_owner = nullptr;
  list->undo_pending = 0;
}

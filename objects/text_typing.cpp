// One typed key in a text box: the edit it makes (a character, a CR, BS
// or DEL), with its undo record extended while typing goes on, and the
// layout and redraw of only what the key changed.
#include "objects/text_typing.h"

#include <algorithm>
#include <string>

#include "foundation/product_record.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "script/run_script.h"
#include "sheet/user_hooks.h"

int (*text_script_runner)(const char *line) = run_script_text;

namespace {

constexpr int KEY_BS = 8, KEY_LF = 10, KEY_CR = 13, KEY_ESC = 27, KEY_DEL = 127;
constexpr int MOD_CTRL = 0x01;

bool read_only(const TextEditState *text) {
  return (text->flags & TEXTF_LIVE_VALUES) || text_link_mode(text) == 1;
}

// Ctrl+Return: runs the selection, or the caret's line with its CR, as
// script text. Nothing in the text changes. A masked text is a secret:
// it is never run (the macro recorder would keep it).
void run_line(TextEditState *text) {
  if (product_mode() == 0 || text->length == 0 || text->masked_text != nullptr) return;
  int32_t from = text->sel_start, to = text->sel_end;
  if (from == to) {
    if (text->flags & TEXTF_STALE) text_layout_all(text);
    int16_t line = text_line_at(text, from);
    from = text->lines[line].start;
    to = line + 1 < text->line_count ? text->lines[line + 1].start : text->length;
  }
  if (to <= from) return;
  std::string script(text_real_chars(text) + from, size_t(to - from));
  text_script_runner(script.c_str());
}

// The key's edit: the selection it replaces and the character, if any.
struct KeyEdit {
  char ch;
  bool insert;
  bool whole_layout;  // the line structure may change beyond the caret line
};

// BS and DEL take one character into the selection (saved into an open typing
// record); false when they have nothing to delete.
bool plan_edit(TextEditState *text, int key, KeyEdit *edit) {
  *edit = KeyEdit{static_cast<char>(key), true, false};
  if (key == KEY_BS || key == KEY_DEL) {
    edit->insert = false;
    if (text->sel_start != text->sel_end) return true;
    if (key == KEY_BS ? text->sel_start == 0 : text->sel_end >= text->length) return false;
    if (key == KEY_BS) {
      text->sel_start--;
    } else {
      text->sel_end++;
    }
    return true;
  }
  if (key == KEY_CR || key == KEY_LF) {
    edit->ch = '\r';
    edit->whole_layout = text->sel_start < text->length;
  }
  return true;
}

bool has_cr(const TextEditState *text, int32_t from, int32_t to) {
  const char *real = text_real_chars(text);
  return std::find(real + from, real + to, '\r') != real + to;
}

// Lays out what the edit at `at` of `count` new characters changed; whether the
// line structure or a line height changed. Wrapped text, and unwrapped text
// whose lines may change, is broken again from the caret's line until the line
// starts agree again, which gives the layout of the whole text.
bool relayout(TextEditState *text, int32_t at, int32_t count, bool whole, int16_t old_lines,
              int32_t old_height) {
  bool wraps = (text->flags & TEXTF_NO_WRAP) == 0;
  if (wraps || whole) {
    if (text_layout_from(text, at, at + count) < 0) text_layout_all(text);
  } else {
    // The table was shifted by the edit: only the caret line's height
    // may differ.
    text_measure_enter();
    text_break_line(text, &text->lines[text_line_at(text, at)], nullptr, true);
    text_measure_leave();
    text->flags &= static_cast<uint16_t>(~TEXTF_STALE);
    text_build_view(text, std::max<int16_t>(text->top_line, 0), false);
  }
  text->flags &= static_cast<uint16_t>(~TEXTF_STALE);
  text_locate_caret(text);
  return text->line_count != old_lines || text->lines[text->caret_line].height != old_height;
}

// The start of the blanks before the word holding `pos`.
int32_t word_redraw_start(const TextEditState *text, int32_t pos, int32_t line_start) {
  const char *real = text->text;
  while (pos > line_start && real[pos - 1] > ' ') pos--;
  while (pos > line_start && real[pos - 1] == ' ') pos--;
  return pos;
}

// Redraws from where the key changed the picture.
void redraw_after_key(TextEditState *text, int16_t old_line, bool structure, TextRedraw redraw) {
  textbox_place_caret(text);
  int16_t first = std::min(old_line, text->caret_line);
  first = std::clamp<int16_t>(first, 0, static_cast<int16_t>(std::max(text->line_count - 1, 0)));
  bool whole_line =
      structure || (text->flags & TEXTF_PENDING_STYLE) ||
      (!(text->flags & TEXTF_NO_WRAP) && text->rulers[text->cur_ruler].alignment != 1);
  int32_t from =
      whole_line ? text->lines[first].start
                 : word_redraw_start(text, text->sel_start, text->lines[text->caret_line].start);
  int32_t to = structure ? text->length : text->lines[text->caret_line + 1].start;
  if (text->view_lines != nullptr && text->view_lines[0].start <= text->length) {
    textbox_redraw_range(text, from, std::max(to, from), redraw);
    textbox_show_caret(text, 1, redraw);
  } else {
    textbox_scroll_to_line(text, 0, redraw);
    textbox_redraw_all(text, redraw);
  }
}

// The edit itself.
int apply_key(TextEditState *text, const KeyEdit &edit, TextRedraw redraw) {
  // The incremental layout below starts from a layout of the text as it is.
  if (text->flags & TEXTF_STALE) text_layout_all(text);
  textbox_show_caret(text, 1, redraw);
  int32_t a = text->sel_start, b = text->sel_end;
  int16_t old_line = text_line_at(text, a), old_lines = text->line_count;
  int32_t old_height = text->lines[old_line].height;
  bool whole = edit.whole_layout || has_cr(text, a, b) || edit.ch == '\r' ||
               (edit.insert && a == text->length && text->length > 0 &&
                text_real_chars(text)[text->length - 1] == '\r');
  int done = text_replace_range(text, a, b, &edit.ch, edit.insert ? 1 : 0, 1, nullptr);
  if (!done && text_refusal == TEXT_REFUSED_LINES) text_notice_line_limit();
  if (text->flags & TEXTF_STALE) {
    bool structure = relayout(text, a, edit.insert ? 1 : 0, whole, old_lines, old_height);
    if (redraw != nullptr) redraw_after_key(text, old_line, structure || whole, redraw);
  }
  text->anchor = text->sel_start;
  if (text->undo != nullptr && text->undo->open) text->undo->current_end = text->sel_start;
  return done;
}

}  // namespace

int text_type_key(TextEditState *text, int key, int modifiers, TextRedraw redraw) {
  // 1. No key.
  if (key == 0) return 1;
  text_state_flags &= static_cast<uint16_t>(~0x000F);
  // 2. Ctrl: only Return does something.
  if (modifiers & MOD_CTRL) {
    if (key == KEY_CR || key == KEY_LF) run_line(text);
    return 1;
  }
  // 3. ESC, read-only texts; keys are characters.
  if (key == KEY_ESC) return 1;
  if (key < 0 || key > 255) return 0;
  if (read_only(text)) {
    user_hooks.beep();
    return 0;
  }
  // 4, 5. What the key changes.
  int32_t sel[2] = {text->sel_start, text->sel_end};
  KeyEdit edit{};
  if (!plan_edit(text, key, &edit)) return 1;
  // 6. The maximum length.
  if (edit.insert && text->max_length != 0 &&
      int64_t{text->length} + 1 - (text->sel_end - text->sel_start) > text->max_length) {
    user_hooks.beep();
    return 0;
  }
  // The record is made only for an edit that happens, so a refused key
  // leaves the window's Undo as it was.
  bool extended = text->sel_start != sel[0] || text->sel_end != sel[1];
  int prepared = text_undo_continue(text, TEXT_UNDO_TYPING);
  bool saved = !prepared || !extended || text_undo_save_deleted(text, text->undo, key == KEY_BS);
  if (!saved || (!prepared && !text_undo_create(text, nullptr, TEXT_UNDO_TYPING))) {
    text->sel_start = sel[0];
    text->sel_end = sel[1];
    return 0;
  }
  int done = apply_key(text, edit, redraw);
  // A new record of a refused edit would undo nothing that happened.
  if (!done && !prepared && text->undo != nullptr) text_free_undo(nullptr, &text->undo);
  return done;
}

int textbox_key(ControlRecord *box, int key, int modifiers, ControlDrawHook notifier) {
  return text_type_key(&box->text, key, modifiers, notifier);
}

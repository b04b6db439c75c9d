// The private styled copy: a whole text box holding the copied characters
// with their styles, and pasting it into another text box run by run.
#include <cstring>

#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_copy.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_typing.h"
#include "objects/textbox_draw.h"
#include "script/script_use.h"

ControlRecord *text_styled_copy;

namespace {

// W's selection [from, to) takes `style` (its current style set to it for
// the call).
int apply_run_style(ControlRecord *w, int32_t from, int32_t to, const TextStyle &style) {
  ControlFont &font = text_host_font(w);
  ControlFont saved = font;
  font = style;
  font.unused = saved.unused;
  text_set_selection(&w->text, from, to, nullptr);
  int done = text_apply_style(&w->text, TEXT_STYLE_ALL, nullptr);
  font = saved;
  return done;
}

// Inserts C's characters over W's selection and gives each run of C its
// style; 0 when a step failed.
int paste_runs(const TextEditState *c, ControlRecord *w) {
  int32_t at = w->text.sel_start;
  if (!text_insert(&w->text, text_real_chars(c), c->length, 1, nullptr)) return 0;
  // The working copy is laid out only when it replaces the target: the
  // line limit is checked here, so that a paste past it is refused whole.
  if (w->text.length + 1 > TEXT_LINE_LIMIT &&
      text_count_lines(&w->text, TEXT_LINE_LIMIT) > TEXT_LINE_LIMIT) {
    text_refusal = TEXT_REFUSED_LINES;
    return 0;
  }
  for (int r = 0; r < c->run_count; r++) {
    int32_t from = c->runs[r].start, to = c->runs[r + 1].start;
    if (from == to) continue;
    if (!apply_run_style(w, at + from, at + to, c->styles[c->runs[r].style])) return 0;
  }
  text_set_selection(&w->text, at + c->length, at + c->length, nullptr);
  return 1;
}

// W's record takes T's place: T keeps its identity, its undo record and
// its scroll bar; what T owned before goes.
void replace_in_place(ControlRecord *t, ControlRecord *w) {
  TextUndoRecord *undo = t->text.undo;
  ControlRecord *scroll_bar = t->text.scroll_bar;
  uint16_t scroll_flag = t->text.flags & TEXTF_SCROLLBAR;
  t->text.undo = nullptr;
  t->text.scroll_bar = nullptr;
  control_free_parts(t);
  std::memcpy(static_cast<void *>(t), w, sizeof(ControlRecord));
  mem_free_and_null(&w);
  t->text.owner = t;
  t->text.undo = undo;
  t->text.scroll_bar = scroll_bar;
  t->text.flags |= scroll_flag;
}

void redraw_pasted(TextEditState *text, int32_t at, TextRedraw redraw) {
  text_layout_all(text);
  text_locate_caret(text);
  textbox_place_caret(text);
  textbox_redraw_range(text, text->lines[text_line_at(text, at)].start, text->length, redraw);
}

}  // namespace

ControlRecord *text_make_styled_copy(TextEditState *text) {
  if (text->owner == nullptr || text->sel_start == text->sel_end) return nullptr;
  int32_t start = text->sel_start, end = text->sel_end;
  ControlRecord *copy = ctl_copy(text->owner);
  if (copy == nullptr) return nullptr;
  // A carrier of characters and styles: it runs no script.
  script_release(&copy->script);
  TextEditState *c = &copy->text;
  c->flags &= static_cast<uint16_t>(~TEXTF_LIVE_VALUES);
  if (!text_replace_range(c, end, c->length, nullptr, 0, 1, nullptr) ||
      !text_replace_range(c, 0, start, nullptr, 0, 1, nullptr)) {
    control_free(&copy);
    return nullptr;
  }
  text_set_selection(c, 0, c->length, nullptr);
  return copy;
}

int text_paste_styled(ControlRecord *copy, TextEditState *text, TextRedraw redraw) {
  const TextEditState *c = &copy->text;
  if ((text->flags & TEXTF_SINGLE_STYLE) || (c->flags & TEXTF_SINGLE_STYLE) ||
      text->owner == nullptr) {
    return text_insert(text, text_real_chars(c), c->length, 1, redraw);
  }
  int32_t at = text->sel_start;
  ControlRecord *w = ctl_copy(text->owner);
  if (w == nullptr) return 0;
  if (!paste_runs(c, w)) {
    control_free(&w);
    return 0;
  }
  replace_in_place(text->owner, w);
  if (redraw != nullptr) redraw_pasted(text, at, redraw);
  return 1;
}

void text_discard_styled_copy() { control_free(&text_styled_copy); }

// Least forms of text box drawing until the painter lands: scrolling
// rebuilds the view and asks for a whole repaint; nothing is painted.
#include <algorithm>

#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

// Scrolls by rebuilding the view from another top line or by storing a new horizontal offset, then
// passes the redraw callback a paint operation that draws nothing. The scroll entries and the
// caret check lay out stale text first, because they read the line and view tables. Repaint
// requests for a range, the caret or a scroll all end in textbox_redraw_all, which accepts a null
// callback.
void relayout_if_stale(TextEditState *text) {
  if (text->flags & TEXTF_STALE) text_layout_all(text);
}

}  // namespace

void textbox_scroll_to_line(TextEditState *text, int32_t line, TextRedraw redraw) {
  relayout_if_stale(text);
  // The old top line stays as the last one: top_line 10 with view_last 5 gives 6, which shows 6 to
  // 10 when heights are equal.
  if (line == TEXT_SCROLL_PAGE_BACK) {
    line = text->top_line - std::max(text->view_last - 1, 1);
  } else if (line == TEXT_SCROLL_KEEP_CARET) {
    // Leaves room for the line after the caret: caret_line 12 with view_last 5 gives 9, so 9 to 13
    // show.
    line = text->caret_line + 2 - std::max<int32_t>(text->view_last, 1);
  }
  line = std::clamp(line, 0, std::max(text->line_count - 1, 0));
  if (line == text->top_line) return;
  text_build_view(text, line, false);
  textbox_redraw_all(text, redraw);
}

void textbox_scroll_to_x(TextEditState *text, int32_t x, TextRedraw redraw) {
  relayout_if_stale(text);
  int32_t dpi =
      current_port != nullptr && current_port->resolution_x > 0 ? current_port->resolution_x : 96;
  // A layout 500 pixels wide in a box 300 wide can scroll by 200; narrower text gives a negative
  // value, taken as 0 below.
  int32_t widest =
      twips_to_pixels(dpi, text->layout_width) + text->text_rect[1] - text->text_rect[3];
  x = std::clamp(x, 0, std::max(widest, 0));
  if (x == text->h_scroll) return;
  text->h_scroll = x;
  textbox_redraw_all(text, redraw);
}

int textbox_show_caret(TextEditState *text, int which, TextRedraw redraw) {
  relayout_if_stale(text);
  if (text->view_lines == nullptr) return 1;
  int32_t p = which != 0 ? text->sel_start : text->sel_end;
  int32_t first = text->view_lines[0].start;
  int32_t after = text->view_lines[text->view_last].start;
  // A position equal to `after` starts the line below the view, unless the text ends there.
  if (p >= first && (p < after || (p == after && p == text->length))) return 1;
  int32_t line = text_line_at(text, p);
  if (p >= after) line = line + 1 - text->view_last;
  int16_t old_top = text->top_line;
  textbox_scroll_to_line(text, line, redraw);
  return text->top_line != old_top ? 2 : 1;
}

TextBoxDrawState textbox_draw_state;

int textbox_paint_lines(ControlRecord *, const int32_t *) { return 0; }
int textbox_invalidate_update(ControlRecord *, const int32_t *) { return 0; }
int textbox_scroll_pixels(ControlRecord *, const int32_t *) { return 0; }
void textbox_redraw_range(TextEditState *text, int32_t, int32_t, TextRedraw redraw) {
  textbox_redraw_all(text, redraw);
}
void textbox_redraw_caret(TextEditState *text, TextRedraw redraw) {
  textbox_redraw_all(text, redraw);
}
void textbox_redraw_all(TextEditState *text, TextRedraw redraw) {
  if (redraw != nullptr) redraw(textbox_paint_lines, text->owner);
}
int32_t textbox_place_caret(TextEditState *) { return 0; }
int32_t textbox_x_at(TextEditState *, int, int32_t) { return 0; }
void textbox_redraw_after_scroll(TextEditState *text, TextRedraw redraw) {
  textbox_redraw_all(text, redraw);
}
void textbox_fill_view(TextEditState *, int32_t) {}
int textbox_sync_scrollbar(TextEditState *) { return 0; }
void textbox_redraw_scrollbar(TextEditState *, TextRedraw) {}

// Keeping one end of the selection in view: a vertical scroll that makes
// its line visible and, in boxes that do not wrap, a horizontal one.
#include <algorithm>

#include "objects/text_caret.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

bool ends_paragraph(const TextEditState *text) {
  return text->length == 0 || text->text[text->length - 1] == '\r';
}

// The x of `p` in pixels from the text's left edge: 0 at a line start
// that is not the end of the text, at the end measured on the last
// visible line.
int32_t caret_x(TextEditState *text, int32_t p) {
  const ViewLine *view = text->view_lines;
  if (text->view_last < 1 || p < view[0].start || p > view[text->view_last].start) return 0;
  int s = 0;
  while (s + 1 < text->view_last && view[s + 1].start <= p) s++;
  if (p == view[s].start && p != text->length) return 0;
  return text_twips_to_pixels(textbox_x_at(text, s, p), false);
}

// The line to scroll to so that p is shown, or -1 when it is shown.
int32_t vertical_target(const TextEditState *text, int32_t p) {
  const ViewLine *view = text->view_lines;
  int32_t first = view[0].start, after = view[text->view_last].start;
  if (p >= first && p < after) return -1;
  if (p == after) return p == text->length ? -1 : TEXT_SCROLL_KEEP_CARET;
  int32_t line = text_line_at(text, p);
  return p > after ? line + 1 - text->view_last : line;
}

}  // namespace

int textbox_show_caret(TextEditState *text, int which, TextRedraw redraw) {
  if (text->flags & TEXTF_STALE) text_layout_all(text);
  if (text->view_lines == nullptr) return 1;
  int32_t p = which != 0 ? text->sel_start : text->sel_end;
  int result = 1;
  int32_t target = vertical_target(text, p);
  if (target != -1) {
    int16_t old_top = text->top_line;
    textbox_scroll_to_line(text, target, redraw);
    if (text->top_line != old_top) result = 2;
    text->flags &= static_cast<uint16_t>(~TEXTF_MOUSE_IN_SCROLLBAR);
    textbox_redraw_scrollbar(text, redraw);
  }
  if (!(text->flags & TEXTF_NO_WRAP)) return result;
  int32_t width = text->text_rect[3] - text->text_rect[1];
  if (p == text->length && ends_paragraph(text)) {
    textbox_scroll_to_x(text, 0, redraw);
    return result;
  }
  int32_t x = caret_x(text, p);
  if (x - text->h_scroll < 0) {
    textbox_scroll_to_x(text, x - width / 2, redraw);
  } else if (x - text->h_scroll > width) {
    textbox_scroll_to_x(text, x - width, redraw);
  }
  return result;
}

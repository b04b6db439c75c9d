// Selecting with the mouse in a text box: a press places the caret or
// selects a word, a bracketed text or a line; shift extends; a drag
// extends by characters, words or lines and scrolls at the edges. A press
// on the attached scroll bar goes to the bar, and the view follows it.
#include <algorithm>

#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/scrollbar.h"
#include "objects/text_caret.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

TextMouseSelection text_mouse{};

namespace {

// The word at q as a double click selects it: from the character at q
// (or, with `before`, the one before it) outwards.
void word_around(const TextEditState *text, int32_t q, int before, int32_t *start, int32_t *end) {
  int32_t s = q, e = q;
  if (!before && q < text->length) s = q + 1;
  int state = TEXT_WORD_ANY;
  while (s > 0 && text_word_step(text->text, s - 1, &state) == 0) s--;
  while (e < text->length && text_word_step(text->text, e, &state) == 0) e++;
  *start = std::min(s, e);
  *end = std::max(s, e);
}

int32_t line_end(const TextEditState *text, int32_t line) {
  return line + 1 < text->line_count ? text->lines[line + 1].start : text->length;
}

// The point relative to the content rectangle, in pixels.
void relative(const TextEditState *text, int32_t *y, int32_t *x) {
  *y -= text_content_rect(text)[0];
  *x -= text_content_rect(text)[1];
}

int32_t pos_at_pixel(TextEditState *text, int32_t ry, int32_t rx, int *before) {
  return textbox_pos_at_point(text, text_pixels_to_twips(ry, true), text_pixels_to_twips(rx, false),
                              before);
}

// The text between brackets at q; the left half of a quote (q on it, the
// point not in the character before) looks back to the previous one.
void bracket_range(const TextEditState *text, int32_t q, int before, int32_t *start, int32_t *end) {
  int32_t from = q;
  bool on_quote = q < text->length && static_cast<unsigned char>(text->text[q]) == text_mouse.open;
  if ((text_mouse.mode & TEXT_MOUSE_QUOTE) && on_quote && !before) from--;
  if (from < 0) {
    *start = *end = 0;
    return;
  }
  text_bracket_extent(text, from, start, end);
}

// The selection a press makes at p.
void press_range(TextEditState *text, int32_t p, int before, int clicks, int32_t *start,
                 int32_t *end) {
  *start = *end = p;
  if (clicks & CLICK_DOUBLE) {
    text_mouse.mode = TEXT_MOUSE_WORD;
    if (text->mask_char != 0) {
      *start = 0;
      *end = text->length;
    } else if (int at = p == 0 ? 0 : before; text_is_bracket(text, p, at)) {
      bracket_range(text, p, at, start, end);
    } else {
      word_around(text, p, before, start, end);
    }
    text->anchor = *end;
  } else if (clicks & CLICK_TRIPLE) {
    text_mouse.mode = TEXT_MOUSE_LINE;
    int32_t line = text_line_at(text, p);
    *start = text->line_count > 0 ? text->lines[line].start : 0;
    *end = line_end(text, line);
    text->anchor = *end;
  }
}

// The dragged-to position q: above or below the text scrolls a line.
int32_t drag_position(TextEditState *text, int32_t ry, int32_t rx, int *before, TextRedraw redraw) {
  *before = 0;
  if (ry < text->text_rect[0]) {
    textbox_scroll_to_line(text, text->top_line - 1, redraw);
    return text->view_lines[0].start;
  }
  if (ry > text->text_rect[2]) {
    // Only when a line below is not shown whole.
    if (text->top_line + text->view_last < text->line_count) {
      textbox_scroll_to_line(text, text->top_line + 1, redraw);
    }
    *before = 1;
    return text->view_lines[text->view_last].start;
  }
  if (text->flags & TEXTF_NO_WRAP) {
    int32_t width = text->text_rect[3] - text->text_rect[1];
    int32_t step = (width + 1) / 8;
    const ViewLine &first = text->view_lines[0];
    int32_t line_width = first.x;
    for (int k = 0; k < first.piece_count; k++) line_width += first.pieces[k].width;
    if (rx < text->text_rect[1] && text->h_scroll > 0) {
      textbox_scroll_to_x(text, text->h_scroll - step, redraw);
      rx = text->text_rect[1];
    } else if (rx > text->text_rect[3] &&
               (text->view_last > 1 || line_width > text_pixels_to_twips(width + 1, false))) {
      textbox_scroll_to_x(text, text->h_scroll + step, redraw);
      rx = text->text_rect[3];
    }
  }
  text->goal_h = std::max(rx - text->text_rect[1], 0);
  return pos_at_pixel(text, ry, rx, before);
}

// The selection a drag to q makes from the range the press selected.
void drag_range(TextEditState *text, int32_t q, int before, int32_t *start, int32_t *end) {
  *start = text_mouse.first_start;
  *end = text_mouse.first_end;
  if (text_mouse.mode & TEXT_MOUSE_WORD) {
    if (text->mask_char != 0) {
      *start = 0;
      *end = text->length;
    } else if (text_mouse.mode & TEXT_MOUSE_BRACKET) {
      bracket_range(text, q, q == 0 ? 0 : before, start, end);
    } else {
      int32_t s, e;
      word_around(text, q, 0, &s, &e);
      if (q < text_mouse.first_start) *start = s;
      if (q > text_mouse.first_end) *end = e;
    }
    text->anchor = text_mouse.first_end;
  } else if (text_mouse.mode & TEXT_MOUSE_LINE) {
    int32_t line = text_line_at(text, q);
    if (q < text_mouse.first_start && text->line_count > 0) *start = text->lines[line].start;
    if (q > text_mouse.first_end) *end = line_end(text, line);
    text->anchor = text_mouse.first_end;
  } else {
    *end = q;
    text->anchor = q;
  }
}

// The view follows the scroll bar's value v, unless its thumb is dragged:
// arrows and paging down scroll to it, paging up a page back.
void follow_bar(TextEditState *text, int32_t v, TextRedraw redraw) {
  ControlRecord *bar = text->scroll_bar;
  if ((bar->tail_byte & SCROLLBAR_DRAGGING) || v == text->top_line) return;
  if ((bar->tail_byte & (SCROLLBAR_FIRST_ARROW | SCROLLBAR_SECOND_ARROW)) || text->top_line < v) {
    textbox_scroll_to_line(text, v, redraw);
    return;
  }
  textbox_scroll_to_line(text, TEXT_SCROLL_PAGE_BACK, redraw);
  scrollbar_scroll_by(bar, text->top_line - v, redraw);
}

int32_t bar_line(const ControlRecord *bar, double rounding) {
  return static_cast<int32_t>(bar->reals[0] + rounding);
}

// A press on the scroll bar goes to it.
bool press_scroll_bar(TextEditState *text, int32_t y, int32_t x, int clicks, TextRedraw redraw) {
  ControlRecord *bar = text->scroll_bar;
  if (bar == nullptr) return false;
  textbox_sync_scrollbar(text);
  const int32_t *b = bar->content_rect;
  if (y < b[0] || y > b[2] || x < b[1] || x > b[3]) return false;
  if (CtlPointerFn press = control_type_handlers.press[CONTROL_SCROLL_BAR]) {
    press(bar, y, x, clicks, redraw);
  }
  follow_bar(text, bar_line(bar, 0.0), redraw);
  return true;
}

}  // namespace

void textbox_mouse_press(TextEditState *text, int32_t y, int32_t x, int clicks, TextRedraw redraw) {
  text->flags |= TEXTF_MOUSE_IN_SCROLLBAR;
  if (press_scroll_bar(text, y, x, clicks, redraw)) return;
  text->flags &= static_cast<uint16_t>(~TEXTF_MOUSE_IN_SCROLLBAR);
  if (text->flags & TEXTF_STALE) text_layout_all(text);
  relative(text, &y, &x);
  int before = 0;
  int32_t p = pos_at_pixel(text, y, x, &before);
  int32_t far_end = text->anchor == text->sel_start ? text->sel_end : text->sel_start;
  text->goal_h = std::max(x - text->text_rect[1], 0);
  text_mouse.mode = 0;
  text->anchor = p;
  int32_t start, end;
  press_range(text, p, before, clicks, &start, &end);
  // Shift extends from the far end; a drag goes on from there.
  bool extend = !(clicks & (CLICK_DOUBLE | CLICK_TRIPLE)) && (clicks & CLICK_SHIFT);
  text_mouse.first_start = extend ? far_end : start;
  text_mouse.first_end = extend ? far_end : end;
  if (extend) {
    start = std::min(far_end, p);
    end = std::max(far_end, p);
  }
  text_mouse.pressed = 1;
  text_set_selection(text, start, end, redraw);
}

void textbox_mouse_drag(TextEditState *text, int32_t y, int32_t x, int clicks, TextRedraw redraw) {
  if ((text->flags & TEXTF_MOUSE_IN_SCROLLBAR) && text->scroll_bar != nullptr) {
    if (CtlPointerFn motion = control_type_handlers.motion[CONTROL_SCROLL_BAR]) {
      motion(text->scroll_bar, y, x, clicks, redraw);
    }
    follow_bar(text, bar_line(text->scroll_bar, 0.5), redraw);
    return;
  }
  if (text->view_lines == nullptr) return;
  relative(text, &y, &x);
  int before = 0;
  int32_t q = drag_position(text, y, x, &before, redraw);
  int32_t start, end;
  drag_range(text, q, before, &start, &end);
  text_set_selection(text, std::min(start, end), std::max(start, end), redraw);
  // A bracket range found again elsewhere may leave the first range's end
  // outside: the active end is always one of the selection's ends.
  if (text->anchor != text->sel_start) text->anchor = text->sel_end;
}

void textbox_mouse_release(TextEditState *text, int32_t y, int32_t x, int clicks,
                           TextRedraw redraw) {
  ControlRecord *bar = text->scroll_bar;
  if (bar != nullptr && (text->flags & TEXTF_SCROLLBAR)) textbox_sync_scrollbar(text);
  if ((text->flags & TEXTF_MOUSE_IN_SCROLLBAR) && bar != nullptr) {
    if (CtlPointerFn release = control_type_handlers.release[CONTROL_SCROLL_BAR]) {
      release(bar, y, x, clicks, redraw);
    }
    text->flags &= static_cast<uint16_t>(~TEXTF_MOUSE_IN_SCROLLBAR);
    // The value snaps to the nearest whole line.
    int32_t line = bar_line(bar, 0.5);
    scrollbar_scroll_by(bar, line - bar->reals[0], redraw);
    textbox_scroll_to_line(text, line, redraw);
  } else {
    text->flags &= static_cast<uint16_t>(~TEXTF_MOUSE_IN_SCROLLBAR);
    textbox_mouse_drag(text, y, x, clicks, redraw);
  }
  textbox_redraw_scrollbar(text, redraw);
}

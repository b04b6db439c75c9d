// Drawing a text box whole: the text rectangle from the content rectangle
// and the margins, the layout brought up to date for the width and the
// port, the caret placed, then the lines painted. Also the redraws that
// name what to repaint: everything, the caret, a range of characters.
#include "objects/textbox_draw.h"

#include <algorithm>

#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_caret.h"
#include "objects/text_layout.h"

TextBoxDrawState textbox_draw_state;

namespace {

void set_update(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  int32_t *u = textbox_draw_state.update;
  u[0] = top;
  u[1] = left;
  u[2] = bottom;
  u[3] = right;
}

int32_t text_height_twips(const TextEditState *text) {
  return text_pixels_to_twips(text->text_rect[2] - text->text_rect[0] + 1, true);
}

// The content rectangle at the origin, less the scroll bar and the margins.
void place_text_rect(TextEditState *text, const int32_t rect[4], bool bar_shown) {
  int32_t *r = text->text_rect;
  r[0] = 0;
  r[1] = 0;
  r[2] = rect[2] - rect[0];
  r[3] = rect[3] - rect[1];
  if (bar_shown) r[3] -= text->scrollbar_width;
  r[3] -= text_twips_to_pixels(text->right_margin, false);
  r[1] += text_twips_to_pixels(text->left_margin, false);
  r[2] -= text_twips_to_pixels(text->bottom_margin, true);
  r[0] += text_twips_to_pixels(text->top_margin, true);
}

// The layout made for this port and width.
void bring_layout_up_to_date(TextEditState *text, int32_t old_height) {
  int16_t signature = text_port_signature();
  if (signature != text->port_signature) {
    text->port_signature = signature;
    text->flags |= TEXTF_STALE;
  }
  int32_t width = text_available_width(text);
  bool width_changed = width != text->layout_width;
  if (width_changed || (text->flags & TEXTF_STALE) || text->view_lines == nullptr) {
    text->layout_width = width;
    text_layout_all(text);
    textbox_fill_view(text, text_height_twips(text));
  } else if (text_height_twips(text) != old_height) {
    text_build_view(text, text->top_line, false);
    textbox_fill_view(text, text_height_twips(text));
  }
}

// Finds the view line holding `pos` (the last line at the sentinel).
int view_line_of(const TextEditState *text, int32_t pos) {
  int s = 0;
  while (s + 1 < text->view_last && text->view_lines[s + 1].start <= pos) s++;
  return s;
}

int32_t px_v(int32_t twips) { return text_twips_to_pixels(twips, true); }
int32_t px_h(int32_t twips) { return text_twips_to_pixels(twips, false); }

void paint(TextEditState *text, TextRedraw redraw) {
  redraw(textbox_drawable(text->owner) ? textbox_paint_lines : textbox_invalidate_update,
         text->owner);
}

// The one-line rectangles of [from, to), each painted.
void paint_range(TextEditState *text, int32_t from, int32_t to, TextRedraw redraw) {
  const int32_t *tr = text->text_rect;
  const ViewLine *view = text->view_lines;
  int s = view_line_of(text, from);
  textbox_draw_state.partial = 1;
  while (from < to && s < text->view_last) {
    int32_t next = view[s + 1].start;
    int32_t top = px_v(view[s].top) + tr[0];
    int32_t left;
    int e = s;
    if (from == view[s].start) {
      left = tr[1];
      // Following lines wholly inside the range join the rectangle.
      while (e + 1 < text->view_last && view[e + 2].start <= to) e++;
      next = view[e + 1].start;
    } else {
      left = px_h(textbox_x_at(text, s, from)) + tr[1] - text->h_scroll;
    }
    int32_t bottom = std::min(px_v(view[e + 1].top) + tr[0] - 1, tr[2]);
    int32_t right = tr[3];
    if (to < next) right = px_h(textbox_x_at(text, e, to)) + tr[1] - text->h_scroll - 1;
    set_update(top, left, bottom, right);
    paint(text, redraw);
    from = next;
    s = e + 1;
  }
}

// The full draw; `clear` paints the text rectangle with the background
// first, as a redraw over what the box showed before needs.
int draw_at(ControlRecord *box, const int32_t rect[4], bool clear) {
  TextEditState *text = textbox_text(box);
  if (text == nullptr || text->lines == nullptr) return 0;
  int32_t old_height = text_height_twips(text);
  bool bar_shown = (text->flags & TEXTF_SCROLLBAR) && text->scroll_bar != nullptr;
  if (bar_shown) textbox_sync_scrollbar(text);
  place_text_rect(text, rect, bar_shown);
  // A text longer than its maximum length is shown whole: drawing never
  // edits the text (the maximum-length command cuts it, with Undo).
  textbox_draw_state.partial = 0;
  text_mouse.pressed = 0;
  bring_layout_up_to_date(text, old_height);
  textbox_place_caret(text);
  if (text_mouse.mode & TEXT_MOUSE_CARET_ONLY) {
    set_update(TEXT_NO_POSITION, TEXT_NO_POSITION, TEXT_NO_POSITION, TEXT_NO_POSITION);
  } else {
    if (bar_shown) {
      textbox_sync_scrollbar(text);
      // Drawing leaves the bar's rectangle relative to itself: put it back.
      ControlRecord *bar = text->scroll_bar;
      const int32_t *r = bar->content_rect;
      const int32_t place[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
      ctl_draw(bar, place);
      ctl_set_bounds(bar, place[0][0], place[0][1], place[0][2], place[0][3]);
    }
    const int32_t *tr = text->text_rect;
    set_update(tr[0], tr[1], tr[2], tr[3]);
  }
  textbox_draw_state.partial = clear ? 1 : 0;
  const int result = textbox_paint_lines(box, rect);
  textbox_draw_state.partial = 0;
  return result;
}

int draw_cleared(ControlRecord *box, const int32_t rect[4]) { return draw_at(box, rect, true); }

}  // namespace

TextEditState *textbox_text(ControlRecord *box) { return box != nullptr ? &box->text : nullptr; }

bool textbox_drawable(const ControlRecord *box) {
  return box != nullptr && box->frame_style.fill.flag != 0 && !(box->flags & CONTROL_DIMMED);
}

int textbox_draw_at(ControlRecord *box, const int32_t rect[4]) { return draw_at(box, rect, false); }

void textbox_draw(ControlRecord *box) {
  if (box != nullptr) textbox_draw_at(box, box->content_rect);
}

void textbox_redraw_all(TextEditState *text, TextRedraw redraw) {
  if (redraw == nullptr) return;
  redraw(textbox_drawable(text->owner) ? draw_cleared : textbox_invalidate_update, text->owner);
}

void textbox_redraw_caret(TextEditState *text, TextRedraw redraw) {
  if (redraw == nullptr) return;
  textbox_place_caret(text);
  set_update(TEXT_NO_POSITION, TEXT_NO_POSITION, TEXT_NO_POSITION, TEXT_NO_POSITION);
  if (textbox_drawable(text->owner)) redraw(textbox_paint_lines, text->owner);
}

void textbox_redraw_range(TextEditState *text, int32_t from, int32_t to, TextRedraw redraw) {
  if (redraw == nullptr) return;
  if ((text->flags & TEXTF_STALE) || text->top_line < 0) text_layout_all(text);
  if (text->view_lines == nullptr) return;
  const int32_t *tr = text->text_rect;
  if (text->length == 0) {
    textbox_place_caret(text);
    set_update(tr[0], tr[1], tr[2], tr[3]);
    textbox_draw_state.partial = 1;
    paint(text, redraw);
    textbox_draw_state.partial = 0;
    return;
  }
  const ViewLine &sentinel = text->view_lines[text->view_last];
  from = std::max(from, text->view_lines[0].start);
  to = std::min(to, sentinel.start);
  if (from >= to) {
    textbox_redraw_caret(text, redraw);
    if (from != text->length) return;
  }
  textbox_place_caret(text);
  paint_range(text, from, to, redraw);
  // Past the end of the text: everything below the last line, so that
  // lines a deletion removed and the caret's empty last line are cleared.
  if (to == text->length && sentinel.start == text->length) {
    int32_t top = px_v(sentinel.top) + tr[0];
    if (top <= tr[2]) {
      set_update(top, tr[1], tr[2], tr[3]);
      paint(text, redraw);
    }
  }
  textbox_draw_state.partial = 0;
}

// Scrolling a text box: vertically by whole lines and horizontally by
// pixels. A scroll by less than the view copies the pixels that stay
// visible and paints only the band it uncovered; a longer one repaints.
#include <algorithm>
#include <cstdlib>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/port_scroll.h"
#include "objects/control.h"
#include "objects/text_caret.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"
#include "shell/caret.h"
#include "shell/window_registry.h"

namespace {

// Turns a scroll into rectangles in the shared textbox_draw_state: the pixels to copy, where they
// go and the bands left to paint. The scroll entries fill these in and move top_line or h_scroll,
// and textbox_redraw_after_scroll then hands the copy and the paint operations to the redraw
// callback in that order. Rectangles run top, left, bottom, right with inclusive edges, relative
// to the control until the pixel copy adds its origin. With a null callback only the view or the
// offset changes.
void set4(int32_t r[4], int32_t top, int32_t left, int32_t bottom, int32_t right) {
  r[0] = top;
  r[1] = left;
  r[2] = bottom;
  r[3] = right;
}

void copy4(int32_t to[4], const int32_t from[4]) { std::copy(from, from + 4, to); }

void clear4(int32_t r[4]) { set4(r, TEXT_NO_POSITION, TEXT_NO_POSITION, TEXT_NO_POSITION, 0); }

// Edges are inclusive, so bottom equal to top is still one row of pixels; the mark in the top edge
// alone makes a rectangle empty.
bool empty4(const int32_t r[4]) { return r[0] == TEXT_NO_POSITION || r[2] < r[0] || r[3] < r[1]; }

bool meets(const int32_t a[4], const int32_t b[4]) {
  return !empty4(a) && !empty4(b) && a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

void relayout_if_stale(TextEditState *text) {
  if (text->flags & TEXTF_STALE) text_layout_all(text);
}

int32_t text_height_twips(const TextEditState *text) {
  return text_pixels_to_twips(text->text_rect[2] - text->text_rect[0] + 1, true);
}

// One page back: as many lines as fill the box above the top line.
int32_t page_back_target(const TextEditState *text) {
  int32_t top = text->top_line;
  // With at most one line in view, a page is a single line; the result may be -1, which the caller
  // clamps to 0.
  if (text->view_last <= 1) return top - 1;
  int32_t height = text_height_twips(text);
  if ((text->flags & TEXTF_SINGLE_STYLE) || text->style_count == 1) {
    int32_t line = std::max(text->lines[0].height, 1);
    return top - height / line + 1;
  }
  // The old top line keeps its place at the bottom, so its height is taken off first.
  int32_t left = height - text->lines[top].height;
  int32_t t = top;
  while (t > 0 && left > 0) left -= text->lines[--t].height;
  // A negative rest means the last line taken does not fit: with 1000 twips and 300-twip lines
  // from 20, the walk stops at 17 and the answer is 18.
  return left < 0 ? t + 1 : t;
}

// The caret line and the one after it in view: a view that nearly
// reaches them moves down line by line.
int32_t keep_caret_target(TextEditState *text) {
  if (text->top_line + text->view_last < text->caret_line - 1) return text->caret_line;
  int32_t want = std::min<int32_t>(text->caret_line + 1, text->line_count);
  while (text->top_line + text->view_last < want && text->top_line + 1 < text->line_count) {
    // The view is rebuilt at each step because view_last depends on the heights of the lines
    // shown.
    text_build_view(text, text->top_line + 1, false);
  }
  return text->top_line;
}

// The pixel copy of a scroll by `d` lines (down when positive): the kept
// band ends at the last whole line.
void set_up_line_copy(TextEditState *text, int32_t target, int32_t copy_right) {
  // Must run before text_build_view, since it reads the old top_line and the old view's end.
  TextBoxDrawState &st = textbox_draw_state;
  const int32_t *tr = text->text_rect;
  int32_t from = std::min<int32_t>(target, text->top_line);
  int32_t to = std::max<int32_t>(target, text->top_line);
  int32_t shift_twips = 0;
  for (int32_t i = from; i < to; i++) shift_twips += text->lines[i].height;
  int32_t shift = text_twips_to_pixels(shift_twips, true);
  // The entry at view_last holds the bottom of the last line; less 1 it is an inclusive edge.
  int32_t kept_bottom = std::min(
      tr[2], tr[0] + text_twips_to_pixels(text->view_lines[text->view_last].top, true) - 1);
  // With a box of rows 0 to 99 and three 30-pixel lines, one line down copies 30-89 to 0-59 and
  // paints 60-99. Copying from column 0 takes the line numbers along.
  if (target > text->top_line) {
    set4(st.scroll_source, tr[0] + shift, 0, kept_bottom, copy_right);
    set4(st.scroll_dest, tr[0], 0, kept_bottom - shift, copy_right);
    set4(st.update, kept_bottom - shift + 1, tr[1], tr[2], tr[3]);
    clear4(st.exposed2);
  } else {
    // One line up in the same box copies 0-59 to 30-89, paints 0-29, and leaves 90-99 as the
    // second band, where part of a line may have stood.
    set4(st.scroll_source, tr[0], 0, kept_bottom - shift, copy_right);
    set4(st.scroll_dest, tr[0] + shift, 0, kept_bottom, copy_right);
    set4(st.update, tr[0], tr[1], tr[0] + shift - 1, tr[3]);
    set4(st.exposed2, kept_bottom + 1, tr[1], tr[2], tr[3]);
  }
}

int32_t content_width(const TextEditState *text) {
  const int32_t *content = text_content_rect(text);
  return content[3] - content[1];
}

}  // namespace

void textbox_scroll_to_line(TextEditState *text, int32_t line, TextRedraw redraw) {
  relayout_if_stale(text);
  if (text->view_lines == nullptr || text->line_count < 1) return;
  TextBoxDrawState &st = textbox_draw_state;
  int32_t copy_right = content_width(text) - text->scrollbar_width;
  set4(st.scroll_source, text->text_rect[0], 0, text->text_rect[2], copy_right);
  copy4(st.scroll_dest, st.scroll_source);
  copy4(st.update, text->text_rect);
  copy4(st.exposed2, text->text_rect);
  if (line == TEXT_SCROLL_PAGE_BACK) {
    line = page_back_target(text);
  } else if (line == TEXT_SCROLL_KEEP_CARET) {
    line = keep_caret_target(text);
  }
  line = std::clamp<int32_t>(line, 0, text->line_count - 1);
  int32_t d = std::abs(line - text->top_line);
  if (d == 0) return;
  // Fewer lines than the view holds means at least one stays visible and its pixels can be copied.
  if (d < text->view_last) {
    set_up_line_copy(text, line, copy_right);
    text_build_view(text, line, false);
    if (redraw != nullptr) textbox_redraw_after_scroll(text, redraw);
    return;
  }
  text_build_view(text, line, false);
  if (redraw != nullptr) {
    copy4(st.update, text->text_rect);
    redraw(textbox_invalidate_update, text->owner);
  }
}

void textbox_scroll_to_x(TextEditState *text, int32_t x, TextRedraw redraw) {
  relayout_if_stale(text);
  const int32_t *tr = text->text_rect;
  int32_t widest = text_twips_to_pixels(text->layout_width, false) + tr[1] - tr[3];
  x = std::clamp(x, 0, std::max(widest, 0));
  if (x == text->h_scroll) return;
  TextBoxDrawState &st = textbox_draw_state;
  int32_t diff = x - text->h_scroll;
  int32_t shift = std::abs(diff);
  clear4(st.exposed2);
  // Nothing stays visible, so the cleared rectangles make the redraw skip the copy and paint the
  // whole text.
  if (shift > tr[3] - tr[1]) {
    clear4(st.scroll_source);
    clear4(st.scroll_dest);
    copy4(st.update, tr);
  } else if (diff > 0) {
    // For columns 10 to 109 and a shift of 20, columns 30-109 move to 10-89 and 90-109 are
    // painted.
    set4(st.scroll_source, tr[0], tr[1] + shift, tr[2], tr[3]);
    set4(st.scroll_dest, tr[0], tr[1], tr[2], tr[3] - shift);
    set4(st.update, tr[0], tr[3] - shift + 1, tr[2], tr[3]);
  } else {
    set4(st.scroll_source, tr[0], tr[1], tr[2], tr[3] - shift);
    set4(st.scroll_dest, tr[0], tr[1] + shift, tr[2], tr[3]);
    set4(st.update, tr[0], tr[1], tr[2], tr[1] + shift - 1);
  }
  text->h_scroll = x;
  if (redraw == nullptr) return;
  // The line-number margin does not move.
  uint8_t numbered = text->flags2 & TEXTF2_NUMBERED;
  // While this bit is set, an update touching the text's left edge is widened to the margin, so it
  // is off during the redraw and put back afterwards.
  text->flags2 &= static_cast<uint8_t>(~TEXTF2_NUMBERED);
  textbox_redraw_after_scroll(text, redraw);
  text->flags2 |= numbered;
}

void textbox_redraw_after_scroll(TextEditState *text, TextRedraw redraw) {
  TextBoxDrawState &st = textbox_draw_state;
  st.partial = 0;
  // The painter skips an unfocused box while the mouse is pressed, unless its selection always
  // shows.
  text_mouse.pressed = 0;
  text_locate_caret(text);
  textbox_place_caret(text);
  if (redraw == nullptr) return;
  if (!textbox_drawable(text->owner)) {
    copy4(st.update, text->text_rect);
    redraw(textbox_invalidate_update, text->owner);
    return;
  }
  // Makes the painter clear each band to the background first; it goes back to 0 before the caret
  // is redrawn.
  st.partial = 1;
  if (text->view_last > 1) {
    // The copy comes before any painting, or it would move freshly painted pixels.
    if (meets(st.scroll_source, text->text_rect) && meets(st.scroll_dest, text->text_rect)) {
      redraw(textbox_scroll_pixels, text->owner);
    }
    redraw(textbox_paint_lines, text->owner);
    // The painter reads one update rectangle per call, so the second band needs its own pass.
    if (!empty4(st.exposed2)) {
      copy4(st.update, st.exposed2);
      redraw(textbox_paint_lines, text->owner);
    }
  } else {
    copy4(st.update, text->text_rect);
    redraw(textbox_paint_lines, text->owner);
  }
  st.partial = 0;
  if ((text->flags & TEXTF_ACTIVE) && (text->flags & TEXTF_CARET_SHOWN)) {
    textbox_redraw_caret(text, redraw);
  }
}

int textbox_scroll_pixels(ControlRecord *box, const int32_t rect[4]) {
  TextEditState *text = textbox_text(box);
  if (text == nullptr) return 0;
  WindowRecord *window = current_port != nullptr ? current_port->owner : nullptr;
  // A caret still on screen would be copied along with the text.
  if (window != nullptr && (window->flags & WIN_FOCUS_MARK) && (window->flags & WIN_SELECTED) &&
      (text->flags & TEXTF_ACTIVE) && (text->flags & TEXTF_CARET_SHOWN)) {
    caret_hide(window);
  }
  const int32_t *s = textbox_draw_state.scroll_source;
  const int32_t *d = textbox_draw_state.scroll_dest;
  int32_t v = rect[0], h = rect[1];
  bool clipped =
      dev_ops != nullptr && dev_ops->push_clip != nullptr && dev_ops->clip_rect != nullptr;
  if (clipped) {
    dev_ops->push_clip();
    dev_ops->clip_rect(rect[0], rect[1], rect[2], rect[3]);
  }
  port_scroll_rect(s[0] + v, s[1] + h, s[2] + v, s[3] + h, d[0] + v, d[1] + h, d[2] + v, d[3] + h);
  if (clipped && dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
  return 0;
}

void textbox_fill_view(TextEditState *text, int32_t height) {
  textbox_scroll_to_line(text, TEXT_SCROLL_KEEP_CARET, nullptr);
  if (text->view_lines == nullptr) return;
  // Moves up while the line above also fits: with 1000 twips free, 600 used and 200-twip lines,
  // two are added, as an exact fit counts.
  while (text->top_line > 0 &&
         height >= text->view_lines[text->view_last].top + text->lines[text->top_line - 1].height) {
    text_build_view(text, text->top_line - 1, false);
  }
}

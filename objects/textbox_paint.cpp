// Painting the visible lines of a text box into the update rectangle:
// the selection highlight, the words in one call per run of one style,
// underlined blanks and tabs, line numbers in the left margin and the
// port's caret.
#include <algorithm>
#include <cstdio>

#include "foundation/rect_point.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/fill_highlight.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/text_caret.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/textbox_draw.h"
#include "sheetwin/entry_window.h"
#include "shell/caret.h"
#include "shell/window_registry.h"

namespace {

constexpr uint8_t STYLE_UNDERLINE = 0x04;
constexpr int32_t GROUP_MAX = 32000;  // characters drawn in one call

struct Painter {
  TextEditState *text;
  ControlRecord *box;
  Rect clip;         // port pixels
  int32_t origin_v;  // the text rectangle's top-left in the port
  int32_t origin_h;
  bool highlight;
  bool partial;
  int32_t font_style;     // style of the selected font, -1 none
  bool font_highlighted;  // selected with the highlight-text colour
};

int32_t px_v(int32_t twips) { return text_twips_to_pixels(twips, true); }
int32_t px_h(int32_t twips) { return text_twips_to_pixels(twips, false); }

WindowRecord *port_window() { return current_port != nullptr ? current_port->owner : nullptr; }

// A focused screen window with the selection display on.
bool port_focused() {
  WindowRecord *w = port_window();
  return w != nullptr && (w->flags & WIN_FOCUS_MARK) && screen_updating[1] != 0;
}

bool caret_enabled() {
  WindowRecord *w = port_window();
  return w != nullptr && (w->flags & WIN_SELECTED);
}

bool rect_empty(const Rect &r) { return r.bottom < r.top || r.right < r.left; }

void fill_background(const ControlRecord *box, const Rect &r) {
  if (rect_empty(r) || dev_ops->rect == nullptr) return;
  if (dev_ops->set_fill != nullptr)
    dev_ops->set_fill(box->frame_style.fill, box->frame_style.fill_background);
  dev_ops->rect(r.top, r.left, r.bottom, r.right, 1, 0);
}

void fill_highlight(const Rect &r) {
  if (!rect_empty(r)) gfx_fill_rect_highlight(r.top, r.left, r.bottom, r.right);
}

void select_font(Painter &p, int32_t style, bool highlighted) {
  if (style == p.font_style && highlighted == p.font_highlighted) return;
  const TextStyle &s = p.text->styles[style];
  ColorSpec color = color_spec(s.color[0] | s.color[1] << 8 | s.color[2] << 16, PATTERN_SOLID);
  // Selected text is drawn in the highlight-text colour.
  if (highlighted) color = ui_colors.select_foreground.color;
  FontRequest request{color, s.size, s.unused, s.style_bits, s.font_name};
  if (dev_ops->set_font != nullptr) dev_ops->set_font(&request);
  p.font_style = style;
  p.font_highlighted = highlighted;
}

void draw_chars(const char *chars, int32_t count, int32_t v, int32_t h) {
  if (dev_ops->text_at != nullptr) dev_ops->text_at(v, h, chars, static_cast<int16_t>(count));
}

bool selected(const TextEditState *text, int32_t from, int32_t to) {
  return text->sel_start < text->sel_end && from >= text->sel_start && to <= text->sel_end;
}

// The index of the line's last word piece, -1 when none.
int last_word(const ViewLine &line) {
  for (int k = line.piece_count - 1; k >= 0; k--) {
    if (line.pieces[k].first_char > 32) return k;
  }
  return -1;
}

// An underlined blank or tab piece: its blanks drawn as text, then single
// blanks to its right edge so that the underline covers a tab's width.
void draw_underlined_blanks(Painter &p, const TextPiece &piece, int32_t pos, bool after_underline,
                            int32_t v, int32_t x, int32_t right) {
  const char *chars = p.text->text + pos;
  int32_t n = piece.first_char == ' ' ? piece.count : 0;
  int32_t start = after_underline ? x - 1 : x;
  if (n > 0) draw_chars(chars, n, v, start);
  int32_t blank = dev_ops->char_width != nullptr ? px_h(dev_ops->char_width(' ')) : 1;
  int32_t step = std::max(blank - 1, 1);
  for (int32_t h = x + blank * n; h < right; h += step) draw_chars(" ", 1, v, h);
}

// Draws the pieces of view line `s` whose top is `band_top`.
void paint_line(Painter &p, int s, int32_t band_top, int32_t band_bottom) {
  TextEditState *text = p.text;
  const ViewLine &line = text->view_lines[s];
  int32_t line_end = text->view_lines[s + 1].start;
  bool whole = p.highlight && selected(text, line.start, line_end);
  if (whole) fill_highlight(Rect{band_top, p.clip.left, band_bottom, p.clip.right});
  int32_t v = p.origin_v + px_v(line.top + line.baseline);
  int last = last_word(line);
  int32_t xt = line.x, pos = line.start;
  for (int k = 0; k < line.piece_count;) {
    const TextPiece &piece = line.pieces[k];
    int32_t x = px_h(xt) + p.origin_h - p.text->h_scroll;
    bool sel = p.highlight && selected(text, pos, pos + piece.count);
    if (piece.first_char <= 32) {
      int32_t right = px_h(xt + piece.width) + p.origin_h - p.text->h_scroll - 1;
      if (!whole && sel) fill_highlight(Rect{band_top, x, band_bottom, right});
      bool underlined = (text->styles[piece.style].style_bits & STYLE_UNDERLINE) && k < last &&
                        piece.first_char != '\r';
      if (underlined) {
        bool after = k > 0 && (text->styles[line.pieces[k - 1].style].style_bits & STYLE_UNDERLINE);
        select_font(p, piece.style, sel);
        draw_underlined_blanks(p, piece, pos, after, v, x, right + 1);
      }
      xt += piece.width;
      pos += piece.count;
      k++;
      continue;
    }
    // Consecutive word pieces of one style and selection state: one call.
    int32_t count = 0, width = 0;
    int e = k;
    while (e < line.piece_count && line.pieces[e].first_char > 32 &&
           line.pieces[e].style == piece.style && count + line.pieces[e].count <= GROUP_MAX &&
           (p.highlight && selected(text, pos + count, pos + count + line.pieces[e].count)) ==
               sel) {
      count += line.pieces[e].count;
      width += line.pieces[e].width;
      e++;
    }
    int32_t right = px_h(xt + width) + p.origin_h - p.text->h_scroll - 1;
    if (!whole && sel) fill_highlight(Rect{band_top, x, band_bottom, right});
    if (x <= p.clip.right && right >= p.clip.left) {
      select_font(p, piece.style, sel);
      draw_chars(text->text + pos, count, v, x);
    }
    xt += width;
    pos += count;
    k = e;
  }
}

// The 1-based line number right-aligned in the margin, one blank's width
// from the text.
void paint_number(Painter &p, int s) {
  const ViewLine &line = p.text->view_lines[s];
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d ", p.text->top_line + s + 1);
  select_font(p, 0, false);
  LenString str[16];
  str[0] = static_cast<LenString>(n);
  std::copy(digits, digits + n, str + 1);
  int32_t width = dev_ops->text_width != nullptr ? px_h(dev_ops->text_width(str)) : 0;
  draw_chars(digits, n - 1, p.origin_v + px_v(line.top + line.baseline), p.origin_h - width - 1);
}

// The port's caret at the caret position, in the font of the run that
// holds it (the run before when it starts there). The caret is drawn later
// at the window's own origin, not at the control's corner this drawing
// runs at: its point and clip go to window coordinates.
void place_port_caret(Painter &p, const int32_t rect[4]) {
  TextEditState *text = p.text;
  int16_t run = text_run_at(text, text->sel_start);
  if (run > 0 && text->runs[run].start == text->sel_start) run--;
  int16_t style = text->run_count > 0 ? text->runs[std::max<int16_t>(run, 0)].style : 0;
  p.font_style = -1;
  select_font(p, std::max<int16_t>(style, 0), false);
  int32_t x = text->caret_h - text->h_scroll;
  int32_t dv = current_port->origin_v, dh = current_port->origin_h;
  int32_t h = p.origin_h + (x > 0 ? x - 1 : x) + dh;
  Rect content{rect[0] + dv, rect[1] + dh, rect[2] + dv, rect[3] + dh};
  caret_set(port_window(), p.origin_v + text->caret_v + dv, h, &content);
  if (caret_enabled()) caret_update_visibility(port_window());
}

void paint_lines(Painter &p) {
  TextEditState *text = p.text;
  const int32_t *tr = text->text_rect;
  bool no_clip = !(text->flags & TEXTF_NO_WRAP) &&
                 !(text->view_last == 1 && text->lines[text->top_line].height >
                                               text_pixels_to_twips(tr[2] - tr[0] + 1, true));
  if (!no_clip && dev_ops->push_clip != nullptr && dev_ops->clip_rect != nullptr) {
    dev_ops->push_clip();
    dev_ops->clip_rect(p.origin_v, p.origin_h, p.origin_v + tr[2] - tr[0],
                       p.origin_h + tr[3] - tr[1]);
  }
  int32_t last_bottom = p.clip.top - 1;
  for (int s = 0; s < text->view_last; s++) {
    const ViewLine &line = text->view_lines[s];
    int32_t height = text->lines[text->top_line + s].height;
    int32_t top = p.origin_v + px_v(line.top);
    int32_t bottom = p.origin_v + px_v(line.top + height) - 1;
    if (top > p.clip.bottom) break;
    if (bottom < p.clip.top) continue;
    paint_line(p, s, top, bottom);
    last_bottom = bottom;
  }
  if (!no_clip && dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
  if (p.partial && p.highlight && last_bottom < p.clip.bottom) {
    fill_background(p.box, Rect{last_bottom + 1, p.clip.left, p.clip.bottom, p.clip.right});
  }
}

void paint_numbers(Painter &p) {
  TextEditState *text = p.text;
  for (int s = 0; s < text->view_last; s++) {
    const ViewLine &line = text->view_lines[s];
    int32_t top = p.origin_v + px_v(line.top);
    if (top > p.clip.bottom) break;
    if (p.origin_v + px_v(line.top + text->lines[text->top_line + s].height) - 1 < p.clip.top) {
      continue;
    }
    paint_number(p, s);
  }
}

}  // namespace

int textbox_paint_lines(ControlRecord *box, const int32_t rect[4]) {
  TextEditState *text = textbox_text(box);
  if (text == nullptr || dev_ops == nullptr || text->view_lines == nullptr || text->top_line < 0) {
    return 0;
  }
  const int32_t *tr = text->text_rect;
  const int32_t *u = textbox_draw_state.update;
  bool numbered = (text->flags2 & TEXTF2_NUMBERED) != 0;
  Painter p{text, box, {}, rect[0] + tr[0], rect[1] + tr[1], false, false, -1, false};
  bool active = (text->flags & TEXTF_ACTIVE) != 0;
  bool always = (text->flags2 & TEXTF2_ALWAYS_SELECTED) != 0;
  p.highlight = always || (port_focused() && active && (text->flags & TEXTF_SELECTION_STATE));
  if (p.highlight && port_window() != nullptr && caret_enabled()) caret_hide(port_window());
  p.partial = textbox_draw_state.partial != 0;
  text_measure_enter();
  const Rect text_rect{tr[0], tr[1], tr[2], tr[3]}, update{u[0], u[1], u[2], u[3]};
  Rect clip;
  rect_intersect(&text_rect, &update, &clip);
  // The margin of line numbers goes with an update from the text's left edge.
  if (numbered && u[1] <= tr[1] && !rect_empty(clip)) clip.left = 0;
  clip = Rect{clip.top + rect[0], clip.left + rect[1], clip.bottom + rect[0], clip.right + rect[1]};
  bool may_paint = !text_mouse.pressed || always || port_focused();
  if (!rect_empty(clip) && may_paint &&
      (update_ops == nullptr || update_ops->clip_to_update == nullptr ||
       update_ops->clip_to_update(&clip))) {
    p.clip = clip;
    if (p.partial) fill_background(box, clip);
    paint_lines(p);
    if (numbered && clip.left < p.origin_h) paint_numbers(p);
  }
  text_measure_leave();
  if (port_focused() && active && (text->flags & TEXTF_CARET_SHOWN)) place_port_caret(p, rect);
  return 0;
}

// The caret of a text box: the character position under a point and the
// caret's movement by character, word, line and page.
#include "objects/text_caret.h"

#include <algorithm>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

constexpr int32_t SCREEN_DPI = 96;
constexpr int32_t MEASURE_BACK = 255;  // the most characters a measured prefix takes

bool ends_in_cr(const TextEditState *text, int32_t line) {
  int32_t len = textbox_line_length(text, line);
  return len > 0 && text->text[text->lines[line].start + len - 1] == '\r';
}

// The width in twips of text[from, to) in `style`.
int32_t measure_chars(const TextEditState *text, int32_t from, int32_t to, int32_t style) {
  if (to <= from || dev_ops->text_width == nullptr) return 0;
  LenString buf[256];
  buf[0] = static_cast<LenString>(to - from);
  std::copy(text->text + from, text->text + to, buf + 1);
  text_measure_select(&text->styles[style]);
  return dev_ops->text_width(buf);
}

// The character of word piece `k` (starting at `pos`) under d twips.
int32_t pos_in_word(const TextEditState *text, const ViewLine &line, int k, int32_t pos, int32_t d,
                    int *before) {
  const TextPiece *pieces = line.pieces;
  int32_t from = pos;
  for (int j = k; j > 0; j--) {
    const TextPiece &prev = pieces[j - 1];
    if (prev.first_char <= 32 || prev.style != pieces[k].style) break;
    if (pos - (from - prev.count) > MEASURE_BACK) break;
    from -= prev.count;
    d += prev.width;
  }
  text_measure_enter();
  int32_t w0 = measure_chars(text, from, pos, pieces[k].style);
  int32_t found = pos + pieces[k].count;
  for (int32_t c = pos; c < pos + pieces[k].count; c++) {
    int32_t w = measure_chars(text, from, c + 1, pieces[k].style);
    if (2 * d < w0 + w) {
      *before = 2 * d < 2 * w0 ? 1 : 0;
      found = c;
      break;
    }
    w0 = w;
  }
  text_measure_leave();
  return found;
}

// The blank or tab of piece `piece` (starting at `pos`) under d twips.
int32_t pos_in_blanks(const TextPiece &piece, int32_t pos, int32_t d) {
  int32_t each = (piece.width + 1) / std::max(piece.count, 1);
  for (int32_t n = 0; n < piece.count && d >= each / 2; n++, pos++) d -= each;
  return pos;
}

// The line holding p (starting from the caret line) and p's column in it;
// a column at a line's end counts as the next line's start.
int32_t locate(const TextEditState *text, int32_t p, int32_t *column) {
  *column = p;
  if (text->line_count < 1) return 0;
  int32_t i = std::clamp<int32_t>(text->caret_line, 0, text->line_count - 1);
  while (i > 0 && text->lines[i].start > p) i--;
  int32_t a = p - text->lines[i].start;
  while (i + 1 < text->line_count && a >= textbox_line_length(text, i)) {
    a -= textbox_line_length(text, i);
    i++;
  }
  *column = a;
  return i;
}

// Column a of `line`, or one before the line's end where it is shorter
// (`or_equal`: not longer).
int32_t column_up(const TextEditState *text, int32_t line, int32_t a, bool or_equal) {
  int32_t len = textbox_line_length(text, line);
  bool short_line = or_equal ? a >= len : a > len;
  return text->lines[line].start + (short_line ? std::max(len - 1, 0) : a);
}

// Column a of `line`, kept before a carriage return that ends it.
int32_t column_down(const TextEditState *text, int32_t line, int32_t a) {
  int32_t len = textbox_line_length(text, line);
  int32_t col = std::min(a, len);
  if (col == len && ends_in_cr(text, line)) col--;
  return text->lines[line].start + std::max(col, 0);
}

bool in_first_view_line(const TextEditState *text, int32_t line) {
  return text->view_last <= 1 || line <= text->top_line;
}

bool in_last_view_line(const TextEditState *text, int32_t line) {
  return line >= text->top_line + text->view_last - 1;
}

int32_t vertical_target(TextEditState *text, int code, int32_t i, int32_t a, TextRedraw redraw) {
  switch (code) {
    case CARET_PAGE_UP:
      if (in_first_view_line(text, i)) textbox_scroll_to_line(text, TEXT_SCROLL_PAGE_BACK, redraw);
      return column_up(text, text->top_line, a, false);
    case CARET_LINE_UP:
      if (i == 0) {
        text->goal_h = -1;
        return 0;
      }
      if (in_first_view_line(text, i)) textbox_scroll_to_line(text, text->top_line - 1, redraw);
      return column_up(text, i - 1, a, true);
    case CARET_LINE_DOWN:
      if (i + 1 >= text->line_count) return text->length;
      if (in_last_view_line(text, i)) textbox_scroll_to_line(text, text->top_line + 1, redraw);
      return column_down(text, i + 1, a);
    default: {  // page down
      if (in_last_view_line(text, i)) textbox_scroll_to_line(text, i, redraw);
      int32_t last = std::max<int32_t>(text->top_line + text->view_last - 1, text->top_line);
      return column_down(text, std::min(last, text->line_count - 1), a);
    }
  }
}

bool word_char(const TextEditState *text, int32_t pos) {
  return static_cast<unsigned char>(text->text[pos]) > 32;
}

int32_t horizontal_target(TextEditState *text, int code, int32_t p, int32_t i, int32_t a) {
  int32_t q = p;
  switch (code) {
    case CARET_RIGHT:
      q = p + 1;
      break;
    case CARET_WORD_RIGHT:
      for (q = p + 1; q < text->length && word_char(text, q - 1);) q++;
      break;
    case CARET_LINE_END:
      if (text->line_count < 1) break;
      q = i + 1 < text->line_count ? text->lines[i + 1].start : text->length;
      if (ends_in_cr(text, i) && p < q - 1) q--;
      break;
    case CARET_LEFT:
      q = p - 1;
      break;
    case CARET_WORD_LEFT:
      for (q = p - 1; q > 0 && word_char(text, q - 1);) q--;
      break;
    default: {  // start of line
      if (text->line_count < 1) break;
      int32_t len = textbox_line_length(text, i);
      bool at_end = len > 0 && a >= len;
      bool stays = at_end && (p != text->length || text->text[p - 1] == '\r');
      q = stays ? p : text->lines[i].start;
    }
  }
  text->goal_h = -1;
  return std::clamp(q, 0, text->length);
}

}  // namespace

namespace {

int32_t port_dpi(bool vertical) {
  if (current_port != nullptr) {
    int32_t r = vertical ? current_port->resolution_y : current_port->resolution_x;
    if (r > 0) return r;
  }
  return SCREEN_DPI;
}

}  // namespace

int32_t text_pixels_to_twips(int32_t pixels, bool vertical) {
  return port_units_to_twips(port_dpi(vertical), pixels);
}

int32_t text_twips_to_pixels(int32_t twips, bool vertical) {
  return twips_to_pixels(port_dpi(vertical), twips);
}

int32_t textbox_line_length(const TextEditState *text, int32_t line) {
  if (line < 0 || line >= text->line_count) return 0;
  int32_t end = line + 1 < text->line_count ? text->lines[line + 1].start : text->length;
  return end - text->lines[line].start;
}

int32_t textbox_pos_at_point(TextEditState *text, int32_t y, int32_t x, int *before) {
  *before = 0;
  if (text->view_lines == nullptr) return 0;
  const ViewLine *view = text->view_lines;
  int32_t dy = y - text_pixels_to_twips(text->text_rect[0], true);
  if (view[0].piece_count == 0 || dy < 0) return view[0].start;
  const ViewLine &sentinel = view[text->view_last];
  int32_t height = text_pixels_to_twips(text->text_rect[2] - text->text_rect[0] + 1, true);
  if (dy >= sentinel.top || dy >= height) {
    *before = 1;
    return sentinel.start == text->length ? text->length : sentinel.start - 1;
  }
  int s = 0;
  while (s + 1 < text->view_last && dy >= view[s + 1].top) s++;
  const ViewLine &line = view[s];
  int32_t d = x + text_pixels_to_twips(text->h_scroll - text->text_rect[1], false) - line.x;
  if (d <= 0) return line.start;
  int32_t pos = line.start;
  int k = 0;
  for (; k < line.piece_count; k++) {
    const TextPiece &piece = line.pieces[k];
    if (d < piece.width || piece.first_char == '\r') break;
    d -= piece.width;
    pos += piece.count;
    if (pos >= text->length) {
      *before = 1;
      return text->length;
    }
  }
  if (k == line.piece_count) {
    for (; k > 0 && line.pieces[k - 1].first_char <= 32; k--) pos -= line.pieces[k - 1].count;
    return pos;
  }
  const TextPiece &piece = line.pieces[k];
  if (piece.first_char > 32) return pos_in_word(text, line, k, pos, d, before);
  if (piece.first_char == '\r') return pos;
  return pos_in_blanks(piece, pos, d);
}

void textbox_move_caret(TextEditState *text, int code, int options, TextRedraw redraw) {
  if (code < CARET_LINE_UP || code > CARET_LINE_START || code == 11) return;
  bool at_start = text->anchor == text->sel_start;
  textbox_show_caret(text, at_start ? 1 : 0, redraw);
  int32_t p = at_start ? text->sel_start : text->sel_end;
  int32_t other = at_start ? text->sel_end : text->sel_start;
  int32_t a = 0;
  int32_t i = locate(text, p, &a);
  int32_t q;
  switch (code) {
    case CARET_LINE_UP:
    case CARET_PAGE_UP:
    case CARET_LINE_DOWN:
    case CARET_PAGE_DOWN:
      q = text->line_count > 0 ? vertical_target(text, code, i, a, redraw) : p;
      break;
    case CARET_TEXT_START:
      q = 0;
      break;
    case CARET_TEXT_END:
      q = text->length;
      break;
    default:
      q = horizontal_target(text, code, p, i, a);
  }
  if (!(options & CARET_EXTEND)) other = q;
  text->anchor = q;
  text_set_selection(text, std::min(q, other), std::max(q, other), redraw);
  textbox_show_caret(text, q == text->sel_start ? 1 : 0, redraw);
}

// The caret of a text box: the character position under a point, a
// line's length and the conversions between twips and the port's pixels.
#include "objects/text_caret.h"

#include <algorithm>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/text_layout.h"

namespace {

constexpr int32_t SCREEN_DPI = 96;
constexpr int32_t MEASURE_BACK = 255;  // the most characters a measured prefix takes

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
  // Preceding word pieces of the same style join the measured prefix, so widths come from the run
  // and not from isolated characters. Since measuring now starts at `from`, d must grow by their
  // widths too.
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
    // The character is taken when d lies left of its middle. One spanning 100 to 160 is found for
    // d = 120 (240 < 260); for d = 140 the next one is found, and since 280 < 320 *before tells
    // that the point is still in the one just passed.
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
  // Past half a blank the position goes behind it: two blanks of width 119 give each = 60, so d =
  // 40 moves one on and d = 20 none.
  for (int32_t n = 0; n < piece.count && d >= each / 2; n++, pos++) d -= each;
  return pos;
}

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
  // The count includes a CR that ends the line, as the next line starts behind it.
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
    // The sentinel starts where the last visible line ends; one back keeps the position on that
    // line unless the text ends there.
    return sentinel.start == text->length ? text->length : sentinel.start - 1;
  }
  int s = 0;
  while (s + 1 < text->view_last && dy >= view[s + 1].top) s++;
  const ViewLine &line = view[s];
  // Scroll and rectangle are in pixels, line.x in twips; d becomes the distance from the first
  // piece's left edge.
  int32_t d = x + text_pixels_to_twips(text->h_scroll - text->text_rect[1], false) - line.x;
  if (d <= 0) return line.start;
  int32_t pos = line.start;
  int k = 0;
  for (; k < line.piece_count; k++) {
    const TextPiece &piece = line.pieces[k];
    // A CR stops the walk whatever its width, so a point right of a paragraph's end lands before
    // the CR.
    if (d < piece.width || piece.first_char == '\r') break;
    d -= piece.width;
    pos += piece.count;
    if (pos >= text->length) {
      *before = 1;
      return text->length;
    }
  }
  if (k == line.piece_count) {
    // Beyond the last piece, trailing blanks are stepped back over: "one two " with 8 characters
    // gives 7.
    for (; k > 0 && line.pieces[k - 1].first_char <= 32; k--) pos -= line.pieces[k - 1].count;
    return pos;
  }
  const TextPiece &piece = line.pieces[k];
  if (piece.first_char > 32) return pos_in_word(text, line, k, pos, d, before);
  if (piece.first_char == '\r') return pos;
  return pos_in_blanks(piece, pos, d);
}

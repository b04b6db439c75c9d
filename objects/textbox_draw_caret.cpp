// Where the caret of a text box is drawn: the horizontal position of a
// character in a visible line and the caret's pixel position with the
// flags that say whether it is shown.
#include <algorithm>

#include "graphics/device.h"
#include "objects/text_caret.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

// The width in twips of the word characters [from, to) in `style`.
int32_t measure_word(const TextEditState *text, int32_t from, int32_t to, int32_t style) {
  if (to <= from || dev_ops->text_width == nullptr) return 0;
  LenString buf[256];
  buf[0] = static_cast<LenString>(std::min(to - from, 255));
  std::copy(text->text + from, text->text + from + buf[0], buf + 1);
  text_measure_enter();
  text_measure_select(&text->styles[style]);
  int32_t width = dev_ops->text_width(buf);
  text_measure_leave();
  return width;
}

bool ends_in_cr(const TextEditState *text) {
  return text->length > 0 && text->text[text->length - 1] == '\r';
}

// Sets caret_v and caret_h at `pos` in view line `s` (x in twips).
int32_t place_at(TextEditState *text, int s, int32_t x_twips) {
  const ViewLine &line = text->view_lines[s];
  int32_t baseline = line.baseline;
  if (baseline == 0 && s == text->view_last) {
    // An empty view's sentinel: the ascent of the last run's style.
    int16_t style = text->runs[std::max(text->run_count - 1, 0)].style;
    text_measure_enter();
    text_measure_select(&text->styles[style >= 0 ? style : 0]);
    baseline = text_measure_ascent();
    text_measure_leave();
  }
  text->caret_v = text_twips_to_pixels(line.top + baseline, true);
  text->caret_h = text_twips_to_pixels(x_twips, false);
  int32_t overshoot = text->caret_h - text->h_scroll;
  int32_t width = text->text_rect[3] - text->text_rect[1];
  if (overshoot < 0) return overshoot;
  if (overshoot > width) return width;
  text->flags |= TEXTF_CARET_SHOWN;
  return 0;
}

}  // namespace

int32_t textbox_x_at(TextEditState *text, int view_line, int32_t pos) {
  const ViewLine &line = text->view_lines[view_line];
  int32_t x = line.x, at = line.start;
  for (int k = 0; k < line.piece_count && pos > at; k++) {
    const TextPiece &piece = line.pieces[k];
    if (pos >= at + piece.count) {
      x += piece.width;
      at += piece.count;
      continue;
    }
    if (piece.first_char > 32) {
      x += measure_word(text, at, pos, piece.style);
    } else if (piece.count > 0) {
      x += (pos - at) * piece.width / piece.count;
    }
    break;
  }
  return std::min(x, text->layout_width - 1);
}

int32_t textbox_place_caret(TextEditState *text) {
  text->flags &= static_cast<uint16_t>(~(TEXTF_CARET_SHOWN | TEXTF_SELECTION_STATE));
  int32_t overshoot = 0;
  int32_t p = text->sel_start;
  bool placed = false;
  if (text->view_lines != nullptr && text->sel_start == text->sel_end && text->top_line >= 0) {
    const ViewLine *view = text->view_lines;
    int32_t after = view[text->view_last].start;
    if (text->view_last > 0 && p >= view[0].start && p < after) {
      int s = 0;
      while (s + 1 < text->view_last && view[s + 1].start <= p) s++;
      overshoot = place_at(text, s, textbox_x_at(text, s, p));
      placed = true;
    } else if (p == text->length && p == after) {
      // After a final CR the caret starts the empty last line (the
      // sentinel when the view has no line for it); else it ends the last
      // visible line.
      if (text->view_last == 0 || (ends_in_cr(text) && view[text->view_last - 1].start < p)) {
        overshoot = place_at(text, text->view_last, view[text->view_last].x);
      } else {
        int s = text->view_last - 1;
        overshoot = place_at(text, s, textbox_x_at(text, s, p));
      }
      placed = true;
    }
  }
  if (!placed) {
    text->caret_v = text->caret_h = TEXT_NO_POSITION;
    text->flags |= TEXTF_SELECTION_STATE;
  } else if (!(text->flags & TEXTF_CARET_SHOWN)) {
    text->flags |= TEXTF_SELECTION_STATE;
  }
  return overshoot;
}

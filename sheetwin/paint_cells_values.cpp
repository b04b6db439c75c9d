// Values of the row pass (numbers, dates, errors, formulas shown as
// text): they stay inside their cell. A general number too wide loses
// decimals, rounded, until it fits; anything else too wide shows a "*"
// per character. Printed numbers are split at the decimal character so
// the decimals line up whatever the font.
#include <cstring>

#include "foundation/intl.h"
#include "foundation/picture_format.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheetwin/axis.h"
#include "sheetwin/paint_cells_impl.h"
#include "sheetwin/worksheet_window.h"

namespace {

enum : int { RESULT_NUMBER = 1, RESULT_NEGATIVE = 2, RESULT_GENERAL = 8 };

// A plain decimal: an optional "-", digits, at most one decimal character.
bool plain_decimal(const LenString *t, bool *has_decimal) {
  *has_decimal = false;
  for (int i = 1; i <= t[0]; i++) {
    const unsigned char c = t[i];
    if (c == '-' && i == 1) continue;
    if (c == intl.decimal_char && !*has_decimal) {
      *has_decimal = true;
    } else if (c < '0' || c > '9') {
      // A grouping mark, percent sign or exponent ends up here, so fit_and_draw does not round
      // such a text and shows asterisks when it is too wide.
      return false;
    }
  }
  // An empty text or a lone "-" passes too; fit_and_draw also asks for has_decimal, so neither
  // reaches round_decimal.
  return true;
}

// `full` cut to `keep` characters, rounded half up on the first dropped
// digit; a trailing decimal character goes too.
void round_decimal(const LenString *full, int keep, LenString *out) {
  // `keep` must be below full[0], as the character behind the cut is read next, and `out` needs
  // room for one more than `keep` in case the carry adds a digit.
  std::memcpy(out + 1, full + 1, keep);
  out[0] = static_cast<LenString>(keep);
  const unsigned char dropped = full[keep + 1];
  if (dropped >= '5' && dropped <= '9') {
    // The carry runs leftwards across the decimal character: "9.96" kept to 3 is "9.9", both nines
    // turn to 0 and i reaches 0. The sign plays no part, so "-1.25" kept to 4 gives "-1.3".
    int i = out[0];
    for (; i >= 1; i--) {
      if (out[i] == intl.decimal_char) continue;
      if (out[i] < '0' || out[i] > '9') break;
      if (out[i] != '9') {
        out[i]++;
        break;
      }
      out[i] = '0';
    }
    // The carry went past the leading digit, so a 1 goes in front of it but behind a "-": "0.0"
    // becomes "10.0", "-0.0" becomes "-10.0".
    if (i < 1 || out[i] == '-') {
      const int at = i < 1 ? 1 : i + 1;
      std::memmove(out + at + 1, out + at, out[0] - at + 1);
      out[at] = '1';
      out[0]++;
    }
  }
  if (out[0] > 0 && out[out[0]] == intl.decimal_char) out[0]--;
}

// Splits `text` before the decimal character into `tail`.
void split_decimals(LenString *text, LenString *tail) {
  tail[0] = 0;
  const unsigned char *at = pstr_find_char(text, intl.decimal_char);
  if (at == nullptr) return;
  // In "12.5" the character is at index 3, so keep is 2, text becomes "12" and tail ".5". A text
  // of ".5" is left empty.
  const int keep = static_cast<int>(at - text) - 1;
  tail[0] = static_cast<LenString>(text[0] - keep);
  std::memcpy(tail + 1, text + keep + 1, tail[0]);
  text[0] = static_cast<LenString>(keep);
}

struct ValueDraw {
  int p;
  int alignment;  // 0 left, 1 centred, 2 right or general
  bool placeholder;
  bool split;
};

// For alignment 2 this is where the text ends and the tail starts: own_right 99, margin 2, gap 1
// and a tail of 20 give 77. The other alignments ignore the tail width, as cells_paint_value sets
// split and placeholder only for alignment 2.
int32_t value_anchor(const ValueDraw &v, int32_t tail_width) {
  const PaintItem &item = cell_row.items[v.p];
  if (v.alignment == 2)
    return item.own_right + 1 - (cells_margin() + cell_row.columns->gap) - tail_width;
  if (v.alignment == 1) return (item.own_left + item.own_right + cells_double_margin()) / 2;
  return item.own_left + cells_margin();
}

void draw_piece(LenString *text, int32_t anchor, int alignment, int32_t width) {
  const int32_t starts[3] = {0, width / 2, width};
  paint_state.text = text;
  // paint_cell_text compares these bounds with the area to decide whether it can draw without a
  // clip.
  paint_state.text_left = anchor - starts[alignment];
  paint_state.text_right = paint_state.text_left + width;
  paint_cell_text(paint_state.baseline, anchor, alignment);
}

// Tries to draw text and tail; false when they do not fit.
bool draw_if_fits(const ValueDraw &v, LenString *text, LenString *tail, int result) {
  LenString measured[PSTR_MAX_LEN + 2];
  std::memcpy(measured, tail, tail[0] + 1u);
  // The ")" goes into the copy only: it takes up width at the right but is not drawn.
  if (v.placeholder && measured[0] < PSTR_MAX_LEN) measured[++measured[0]] = ')';
  const int in_tail = v.placeholder ? 1 : 0;
  const int32_t w = paint_fit_text(text, result, 0);
  const int32_t tw = measured[0] != 0 ? paint_fit_text(measured, 0, in_tail) : 0;
  // Compared before any rescaling, because the room is in the same units as the measured widths.
  if (w + tw > paint_text_room()) return false;
  const bool rescale = !cells_page_window() && (cells_drawing_flags() & 2);
  const int32_t placed_w = rescale ? cells_printer_to_screen(w) : w;
  const int32_t placed_tw = rescale && tw != 0 ? cells_printer_to_screen(tw) : tw;
  const int32_t anchor = value_anchor(v, placed_tw);
  if (w != 0) draw_piece(text, anchor, v.alignment, placed_w);
  if (tail[0] != 0) {
    // tw may include the ")", so the tail is measured again alone; the difference stays blank at
    // its right.
    const int32_t drawn_tw = dev_ops->text_width(tail);
    draw_piece(tail, anchor, 0, rescale ? cells_printer_to_screen(drawn_tw) : drawn_tw);
  }
  return true;
}

void draw_asterisks(const ValueDraw &v, int count) {
  LenString stars[PSTR_MAX_LEN + 2];
  stars[0] = static_cast<LenString>(count > PSTR_MAX_LEN ? PSTR_MAX_LEN : count);
  std::memset(stars + 1, '*', stars[0]);
  const int32_t w = dev_ops->text_width(stars);
  // After a split the asterisks end at the edge of the cell area, without the margin; those that
  // do not fit are clipped there.
  const int32_t anchor = v.split ? paint_state.area[3] : value_anchor(v, 0);
  draw_piece(stars, anchor, v.alignment, w);
}

void fit_and_draw(ValueDraw v, LenString *text, int result) {
  LenString full[PSTR_MAX_LEN + 2], tail[PSTR_MAX_LEN + 2];
  std::memcpy(full, text, text[0] + 1u);
  tail[0] = 0;
  for (int keep = full[0];; keep--) {
    if (v.split) split_decimals(text, tail);
    if (draw_if_fits(v, text, tail, result)) return;
    bool has_decimal = false;
    if (!(result & RESULT_GENERAL) || !plain_decimal(full, &has_decimal) || !has_decimal ||
        keep <= 1) {
      draw_asterisks(v, full[0] + (v.placeholder ? 1 : 0));
      return;
    }
    // Each turn rounds from `full`, not from the last result: "1.249" gives "1.25", then "1.2",
    // where rounding twice would give "1.3". This also undoes the split.
    round_decimal(full, keep - 1, text);
    if (!pstr_find_char(text, intl.decimal_char)) {
      // No decimals left: the integer fits or turns to asterisks.
      v.split = false;
      tail[0] = 0;
      if (draw_if_fits(v, text, tail, result)) return;
      draw_asterisks(v, text[0] + (v.placeholder ? 1 : 0));
      return;
    }
  }
}

}  // namespace

int cells_paint_value(int p) {
  cells_fill_backgrounds(p);
  PaintItem &item = cell_row.items[p];
  const int column = cell_row.columns->entries[p].index;
  LenString text[PSTR_MAX_LEN + 2];
  cell_lookup(paint_state.document, cell_row.sheet, paint_state.row_index, column);
  const double number = cell_lookup_state.image.value.number;
  const bool is_number = cell_kind(cell_lookup_state.image.state) == CELL_NUMBER;
  const int result = cell_to_text(paint_state.document, cells_view_flags(), text, cell_row.sheet,
                                  paint_state.row_index, column, 10);
  cells_cell_area(p, paint_state.area);
  const FormatEntry *f = cell_row.format;
  const bool negative_colour = (result & RESULT_NEGATIVE) && (f->border_color >> 24) != 0;
  cells_select_font(item.fill_style);
  // A selected cell keeps the font colour just chosen. Otherwise mode 1 changes only the font,
  // while modes other than 4 put the colour in the override pair and fill again, which needs the
  // area set above.
  if (item.fill_style != FILL_SELECTED && negative_colour) {
    const ColorSpec negative =
        color_spec(f->border_color, static_cast<uint8_t>(f->border_color >> 24));
    if (cell_row.answer.mode == 1) {
      paint_state.font.text_color = negative;
      dev_ops->set_font(&paint_state.font);
    } else if (cell_row.answer.mode != 4) {
      cell_row.override_pair.second = negative;
      cells_fill(item.fill_style, true);
    }
  }
  const uint16_t word = cell_row.format_word;
  const uint16_t align = word & CELL_ALIGN_MASK;
  const bool right = align == 0 || align == CELL_ALIGN_RIGHT;
  ValueDraw v{p, right ? 2 : align == CELL_ALIGN_CENTRE ? 1 : 0, false, false};
  // !(number < 0) lets zero in, so it keeps the same blank at the right as positive numbers.
  v.placeholder =
      (word & 0x0100) && (word & CELL_FORMAT_FAMILY) != 0xe0 && is_number && !(number < 0) && right;
  // Fill marks hold offsets into the whole text, so a text with fills must stay in one piece for
  // paint_fit_text.
  v.split = !(result & PICTURE_RESULT_FILL) &&
            (cells_page_window() || (cells_drawing_flags() & 4)) && is_number && right;
  fit_and_draw(v, text, result);
  return p + 1;
}

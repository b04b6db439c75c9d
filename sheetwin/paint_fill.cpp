// Fills of the sheet painter and its per-column buffers.
#include <cstddef>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/display_colours.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheetwin/paint.h"
#include "sheetwin/paint_impl.h"

// Chooses the colours of a fill and paints it, and owns the single paint state plus three arrays
// that grow together. A fill style goes through paint_style_colour to a colour pair;
// paint_fill_area compares that pair with the fill already under the cells and draws
// paint_state.area only when they differ or a fill is forced. The caller therefore sets area,
// painted, fill_style and under_cells first. The arrays are reached through accessors that skip
// one leading slot, so paint_buffers_reserve has to succeed before they are indexed.
PaintState paint_state;

namespace {

// A format whose flag word has this bit takes its fill's second colour
// from format 0.
constexpr uint32_t FORMAT_FILL_SECOND_FROM_DEFAULT = 0x20;

// Addressed from index -1: one slot before the first column and one after
// the last.
struct PaintBuffers {
  PaintItem *items;
  uint8_t *previous_edges;
  uint8_t *next_edges;
  int slots;
};
PaintBuffers buffers;

// The top byte of a stored colour word is its pattern kind, passed on beside the word itself.
ColorSpec word_colour(uint32_t word) { return color_spec(word, static_cast<uint8_t>(word >> 24)); }

ColorPair format_fill(const WorksheetDocument *document, int style) {
  if (document == nullptr || document->formats == nullptr || document->format_count == 0)
    return ColorPair{paint_window_background(), paint_window_background()};
  // An index outside the table falls back to format 0: with 10 formats, style 12 or -1 reads entry
  // 0.
  if (style < 0 || style >= document->format_count) style = 0;
  const FormatEntry &format = document->formats[style];
  ColorPair pair{word_colour(format.pattern_color), word_colour(format.background_color)};
  if ((format.inherit & FORMAT_FILL_SECOND_FROM_DEFAULT) != 0)
    pair.second = word_colour(document->formats[0].background_color);
  return pair;
}

// The first colours must agree as whole words, the second ones only in RGB, so a different kind on
// the second colour still counts as the same fill.
bool same_fill(const ColorPair &a, const ColorPair &b) {
  return color_spec_word(a.color) == color_spec_word(b.color) &&
         color_spec_rgb(a.second) == color_spec_rgb(b.second);
}

}  // namespace

ColorSpec paint_window_background() { return display_colours.window_background; }

ColorPair paint_default_fill() { return format_fill(paint_state.document, 0); }

ColorPair paint_style_colour(int style) {
  const WorksheetDocument *document = paint_state.document;
  ColorPair pair;
  // Tested before the general negative case, which would otherwise give headings the selection
  // colours. The override applies to styles from 0 up only.
  if (style == FILL_HEADING) {
    pair = ColorPair{document->heading_color, word_colour(document->heading_background)};
  } else if (style < 0) {
    pair = ColorPair{display_colours.selection_fill[0], display_colours.selection_fill[1]};
  } else if (paint_state.fill_override_on) {
    pair = paint_state.fill_override;
  } else {
    pair = format_fill(document, style);
  }
  if (pair.color.flag == PATTERN_NONE) pair = paint_default_fill();
  return pair;
}

bool paint_is_background(const ColorPair &pair) {
  const uint32_t background = color_spec_rgb(paint_window_background());
  if (pair.color.flag == PATTERN_SOLID) return color_spec_rgb(pair.color) == background;
  if (pair.color.flag == PATTERN_EMPTY) return color_spec_rgb(pair.second) == background;
  return false;
}

// Edges are inclusive: a rectangle ending at row 9 meets one starting at row 9, but not one
// starting at row 10.
bool paint_rects_meet(const int32_t a[4], const int32_t b[4]) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

bool paint_fill_draws() {
  const PaintState &ps = paint_state;
  const ColorPair pair = paint_style_colour(ps.fill_style);
  return pair.color.flag != PATTERN_NONE && (!same_fill(pair, ps.under_cells) || ps.force_fill);
}

void paint_fill_area() {
  PaintState &ps = paint_state;
  const ColorPair pair = paint_style_colour(ps.fill_style);
  // Done before the comparison and the rectangle test, so the mark drops from 3 to 1 even when
  // nothing is drawn here; background-coloured lines are then no longer skipped.
  if (pair.color.flag != PATTERN_NONE && !paint_is_background(pair)) ps.plain_background &= ~2u;
  if (!same_fill(pair, ps.under_cells) || ps.force_fill) {
    if (!paint_rects_meet(ps.area, ps.painted)) return;
    dev_ops->set_fill(pair.color, pair.second);
    dev_ops->rect(ps.area[0], ps.area[1], ps.area[2], ps.area[3], 1, 0);
  }
}

PaintItem *paint_items() { return buffers.items != nullptr ? buffers.items + 1 : nullptr; }
uint8_t *paint_previous_edges() {
  return buffers.previous_edges != nullptr ? buffers.previous_edges + 1 : nullptr;
}
uint8_t *paint_next_edges() {
  return buffers.next_edges != nullptr ? buffers.next_edges + 1 : nullptr;
}

bool paint_buffers_reserve(int capacity) {
  // Capacity 10 gives 12 slots, indexes -1 to 10 through the accessors; a negative capacity counts
  // as 0. Fetch the accessor pointers again after growing, since the arrays may have moved.
  const int slots = (capacity < 0 ? 0 : capacity) + 2;
  if (slots <= buffers.slots) return true;
  const size_t old_slots = static_cast<size_t>(buffers.slots);
  const size_t new_slots = static_cast<size_t>(slots);
  // Each array grows on its own; a failure leaves the old (smaller) ones
  // usable and the recorded size that of the smallest.
  if (!mem_resize(&buffers.items, old_slots * sizeof(PaintItem), new_slots * sizeof(PaintItem)) ||
      !mem_resize(&buffers.previous_edges, old_slots, new_slots) ||
      !mem_resize(&buffers.next_edges, old_slots, new_slots)) {
    return false;
  }
  buffers.slots = slots;
  return true;
}

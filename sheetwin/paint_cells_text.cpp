// Text cells of the row pass: the text placed by its alignment, repeated
// to the room for a backslash fill, and laid over its own cell and the
// empty neighbours it runs into, in segments of one fill style so that a
// text crossing selected cells changes colour there.
#include <cstring>

#include "foundation/picture_format.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheetwin/axis.h"
#include "sheetwin/paint_cells_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Where a text is placed: pixel and device anchors, extents, alignment.
struct TextPlace {
  int32_t anchor, device_anchor;
  int32_t left, right, device_left, device_right;
  int alignment;  // 0 left of the anchor, 1 centred, 2 ending at it
};

int32_t point_at_reference(int extra) {
  const int32_t dpi = paint_state.window->port.zoomed_screen_resolution_x;
  return (dpi + 36 + extra) / 72;
}

TextPlace anchor_text(const PaintItem &item, uint16_t format_word) {
  const SheetAxis *columns = cell_row.columns;
  TextPlace t{};
  switch (format_word & CELL_ALIGN_MASK) {
    case CELL_ALIGN_RIGHT:
      t.anchor = item.text_right - (cells_margin() + columns->gap);
      t.device_anchor = item.text_device_right - (point_at_reference(0) + columns->gap_device);
      t.alignment = 2;
      break;
    case CELL_ALIGN_CENTRE:
      t.anchor = (item.text_left + item.text_right + cells_double_margin()) / 2;
      t.device_anchor =
          (point_at_reference(36) + item.text_device_left + item.text_device_right) / 2;
      t.alignment = 1;
      break;
    default:
      t.anchor = item.text_left + cells_margin();
      t.device_anchor = item.text_device_left + point_at_reference(0);
      t.alignment = 0;
  }
  return t;
}

void extend_text(TextPlace *t, int32_t w, int32_t device_w) {
  const int32_t starts[3] = {0, w / 2, w};
  const int32_t device_starts[3] = {0, device_w / 2, device_w};
  t->left = t->anchor - starts[t->alignment];
  t->right = t->left + w;
  t->device_left = t->device_anchor - device_starts[t->alignment];
  t->device_right = t->device_left + device_w;
}

// Width measured with the screen fonts' metrics.
int32_t screen_width(const LenString *text) {
  uint8_t *settings = paint_state.window->port.text_attributes;
  const uint8_t source = settings[0], scaling = settings[1];
  settings[0] = settings[1] = 1;
  const int32_t width = dev_ops->text_width(text);
  settings[0] = source;
  settings[1] = scaling;
  return width;
}

// Places a measured text: widths measured with printer metrics are laid
// out at the screen resolution, never narrower than the screen draws them.
void extend_measured(TextPlace *t, const LenString *text, int32_t w) {
  const uint16_t drawing = cells_drawing_flags();
  if (!(drawing & 2)) {
    extend_text(t, w, w);
    return;
  }
  const int32_t device_w = cells_printer_to_screen(w);
  int32_t pixel_w = w;
  if (!cells_page_window()) {
    pixel_w = device_w;
    if ((drawing & 6) == 2) {
      const int32_t on_screen = screen_width(text);
      if (on_screen > pixel_w) pixel_w = on_screen;
    }
  }
  extend_text(t, pixel_w, device_w);
}

// The text of a text cell into `out`; the format result of a picture.
int load_text(const CellSlot *slot, uint16_t format_word, LenString *out) {
  out[0] = 0;
  if (format_family(format_word) == FAMILY_PICTURE) {
    const int column = cells_slot_column(slot);
    cell_lookup(paint_state.document, cell_row.sheet, paint_state.row_index, column);
    return cell_to_text(paint_state.document, cells_view_flags(), out, cell_row.sheet,
                        paint_state.row_index, column, 10);
  }
  if (cell_kind(slot->state) == CELL_DATUM) {
    c_to_pstr(slot->value.datum, out);
    return 0;
  }
  CellImage image{};
  cell_unpack(slot, &image);
  const LenString *text = cell_image_text(&image);
  if (text != nullptr) std::memcpy(out, text, text[0] + 1u);
  return 0;
}

// "\x" repeats x to the room of the column; "\" alone is empty.
void repeat_fill(LenString *text) {
  LenString unit[PSTR_MAX_LEN + 2];
  unit[0] = static_cast<LenString>(text[0] - 1);
  std::memcpy(unit + 1, text + 2, unit[0]);
  text[0] = 0;
  if (unit[0] == 0) return;
  const int32_t room = paint_text_room();
  while (pstr_append(text, unit) > 0) {
    bool shortened = false;
    while (text[0] > 0 && dev_ops->text_width(text) > room) {
      text[0]--;
      shortened = true;
    }
    if (shortened || text[0] >= PSTR_MAX_LEN) break;
  }
}

// The item after position q when q ends the painted range or the titles:
// the next stored cell of the row, selected or not.
PaintItem next_from_sheet(int q) {
  const int column = cell_row.columns->entries[q].index + 1;
  PaintItem next{};
  next.cell = const_cast<CellSlot *>(cells_slot_at(column));
  next.own_cell = 1;
  next.fill_style = cells_fill_style_of(paint_state.row_index, column, next.cell) == FILL_SELECTED
                        ? FILL_SELECTED
                        : 0;
  return next;
}

// The text stops at the last title column unless the scrolling part
// continues right behind the titles.
bool stops_at_titles(int q) {
  const SheetAxis *columns = cell_row.columns;
  if (q != columns->title_count - 1 || columns->entries[q].index < 0) return false;
  if (q + 1 >= columns->count) return true;
  const int column = columns->entries[q].index + 1;
  return sheetwin_col_to_x(column, FRACTION_LEADING, 0) != columns->entries[q + 1].position;
}

void draw_segment(int style, const TextPlace &t) {
  if (cells_page_window()) {
    paint_state.area[2] += 1;
    paint_state.area[3] += 1;
  }
  paint_state.force_fill = 1;
  cells_fill(style, cell_row.answer.mode != 1);
  paint_state.force_fill = 0;
  if (cells_page_window()) {
    paint_state.area[2] -= 1;
    paint_state.area[3] -= 1;
  }
  paint_state.text_left = t.left;
  paint_state.text_right = t.right;
  paint_cell_text(paint_state.baseline, t.anchor, t.alignment);
}

int16_t segment_style(const PaintItem &item) {
  return item.fill_style == FILL_SELECTED ? int16_t{FILL_SELECTED} : cell_row.style_index;
}

// Lays the text over its cells from the first unfilled position on.
int lay_text(const TextPlace &t, const CellSlot *text_cell) {
  PaintItem *items = cell_row.items;
  const int last = paint_state.last_column;
  const int32_t gap_device = cell_row.columns->gap_device;
  const int b = cell_row.filled_to;
  int style = segment_style(items[b]);
  int32_t segment_left = items[b].own_left;
  for (int q = b;; q++) {
    const PaintItem next =
        q == last || q == cell_row.columns->title_count - 1 ? next_from_sheet(q) : items[q + 1];
    if (style != cell_row.font_style) cells_select_font(style);
    cells_cell_area(q, paint_state.area);
    paint_state.area[1] = segment_left;
    if (cells_marks_bands() && cells_fill_draws(style, cell_row.answer.mode != 1, true)) {
      items[q].edge_flags |= 0xe0;
      if (q == b && !(items[q].edge_flags & EDGE_LEFT_BORDER)) items[q].edge_flags |= 0x10;
    }
    const bool ends =
        t.device_right <= items[q].own_device_right - gap_device ||
        (next.own_cell && !cells_shows_nothing(next.cell) && next.cell != text_cell) ||
        stops_at_titles(q);
    if (ends) {
      draw_segment(style, t);
      cell_row.filled_to = static_cast<int16_t>(q + 1);
      return q + 1;
    }
    // The text runs on: no line or border between the cells it covers.
    items[q].edge_flags &= static_cast<uint8_t>(~(EDGE_RIGHT_BORDER | EDGE_RIGHT_BAND));
    items[q + 1].edge_flags &= static_cast<uint8_t>(~(EDGE_LEFT_BORDER | EDGE_LEFT_BAND));
    const int next_style = segment_style(next);
    if (q == last || next_style != style) {
      paint_state.area[3] = items[q].own_right;
      draw_segment(style, t);
      segment_left = items[q].own_right + 1;
      style = next_style;
    }
    if (q == last) {
      cell_row.filled_to = static_cast<int16_t>(q + 1);
      return q + 1;
    }
  }
}

}  // namespace

int cells_paint_text(int p) {
  PaintItem &item = cell_row.items[p];
  const CellSlot *text_cell = item.cell;
  LenString text[PSTR_MAX_LEN + 2];
  const int result = load_text(text_cell, cell_row.format_word, text);
  paint_state.text = text;
  cells_select_font(segment_style(cell_row.items[cell_row.filled_to]));
  TextPlace t = anchor_text(item, cell_row.format_word);
  if (text[0] > 0 && text[1] == '\\') {
    repeat_fill(text);
    t.anchor = item.text_left + cells_margin();
    t.alignment = 0;
    t.left = item.text_left;
    t.right = item.text_right - cell_row.columns->gap;
    t.device_left = item.text_device_left;
    t.device_right = item.text_device_right - cell_row.columns->gap_device;
  } else {
    extend_measured(&t, text, paint_fit_text(text, result, 0));
  }
  // A text wholly left or right of this position leaves it its own cell
  // (and its own fill).
  if (t.device_right < item.own_device_left - cell_row.columns->gap_device ||
      t.device_left > item.own_device_right) {
    paint_locate_cell(&item, -1, 1);
    return p + 1;
  }
  int q = cell_row.filled_to;
  while (q < p && cell_row.items[q].own_device_right < t.device_left) q++;
  cells_fill_backgrounds(q - 1);
  return lay_text(t, text_cell);
}

int32_t paint_text_room() {
  const Port &port = paint_state.window->port;
  const int32_t screen = port.zoomed_screen_resolution_x;
  // A page window not measured as printed lays its columns out in its own
  // pixels, at the printer's resolution: converting them again from the
  // screen's would let a number wider than its cell pass and be cut.
  const bool own_pixels = cells_page_window() && !(cells_drawing_flags() & 2);
  const int32_t base = own_pixels ? port.zoomed_resolution_x : screen;
  const int32_t grid = paint_state.document->grid_width;
  int32_t band = grid != 0 ? twips_to_pixels(base, grid) : 0;
  if (grid != 0 && band < 1) band = 1;
  const int32_t size = cell_row.columns->entries[paint_state.column].size - band;
  const bool printer = cells_page_window() || (cells_drawing_flags() & 2);
  int32_t room =
      own_pixels ? size : port_twips_to_units(printer ? port.resolution_x : screen, screen, size);
  room -= cells_double_margin();
  return room < 0 ? 0 : room;
}

int32_t paint_fit_text(LenString *text, int result, int placeholder) {
  int32_t width = dev_ops->text_width(text) - (placeholder & 1);
  if (!(result & PICTURE_RESULT_FILL) || picture_fill_count <= 0) return width;
  const int count = picture_fill_count < int{PICTURE_FILL_MARKS_MAX} ? int{picture_fill_count}
                                                                     : PICTURE_FILL_MARKS_MAX;
  int offsets[PICTURE_FILL_MARKS_MAX];
  for (int i = 0; i < count; i++) offsets[i] = picture_fill_marks[i].offset;
  const int32_t room = paint_text_room();
  int32_t before = width;
  int at = -1;
  for (int i = 0; width < room && text[0] < PSTR_MAX_LEN; i = (i + 1) % count) {
    at = offsets[i] < text[0] ? offsets[i] : text[0];
    std::memmove(text + at + 2, text + at + 1, text[0] - at);
    text[at + 1] = picture_fill_marks[i].fill;
    text[0]++;
    for (int j = i + 1; j < count; j++) offsets[j]++;
    before = width;
    width = dev_ops->text_width(text) - (placeholder & 1);
  }
  if (at < 0) return width;
  std::memmove(text + at + 1, text + at + 2, text[0] - at - 1);
  text[0]--;
  return before;
}

void paint_cell_text(int32_t baseline, int32_t anchor, int alignment) {
  const int32_t *a = paint_state.area;
  const int32_t *painted = paint_state.painted;
  if (a[0] > painted[2] || a[2] < painted[0] || a[1] > painted[3] || a[3] < painted[1]) return;
  if (paint_state.text == nullptr || paint_state.text[0] == 0) return;
  const int32_t top = baseline - dev_ops->font_ascent();
  const bool may_skip_clip = cells_page_window() || (cells_drawing_flags() & 6) != 2;
  const bool inside = top >= a[0] && top + dev_ops->font_height() <= a[2] + 1 &&
                      paint_state.text_left >= a[1] && paint_state.text_right <= a[3];
  if (may_skip_clip && inside) {
    dev_ops->text_aligned(baseline, anchor, paint_state.text, alignment | 0x10);
    return;
  }
  dev_ops->push_clip();
  dev_ops->clip_rect(a[0], a[1], a[2], a[3]);
  dev_ops->text_aligned(baseline, anchor, paint_state.text, alignment | 0x10);
  dev_ops->pop_clip();
}

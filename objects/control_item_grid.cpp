// Finding items and grid cells under the pointer, and the fill of item
// marks.
#include "graphics/device.h"
#include "objects/control_items.h"

namespace {

// The pattern the marks of check-box items are painted with.
constexpr uint8_t ITEM_MARK_PATTERN = 23;

bool holds(const int32_t r[4], int32_t v, int32_t h) {
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

// One axis of a cell: the pixels that do not divide go to the first cells.
void cell_span(int32_t start, int32_t end, int n, int32_t size, int at, int32_t *from,
               int32_t *to) {
  int32_t extra = (end - start + 1) % n;
  *from = start + size * at + (at < extra ? at : extra);
  *to = *from + size + (at < extra ? 1 : 0) - (at == n - 1 ? 1 : 0);
}

}  // namespace

int item_at_point(int32_t v, int32_t h, int first, int last, const ControlTextItem *items,
                  int fallback) {
  for (int i = first; i <= last; i++)
    if ((items[i].flags & ITEM_HIDDEN) == 0 && holds(items[i].rect, v, h)) return i;
  return fallback;
}

void grid_cell_rect(int rows, int columns, const int32_t rect[4], int32_t cell_height,
                    int32_t cell_width, int index, int32_t out[4]) {
  cell_span(rect[1], rect[3], columns, cell_width, index % columns, &out[1], &out[3]);
  cell_span(rect[0], rect[2], rows, cell_height, index / columns, &out[0], &out[2]);
}

int grid_cell_at_point(int32_t v, int32_t h, int rows, int columns, const int32_t rect[4],
                       int32_t cell_height, int32_t cell_width, int fallback) {
  if (!holds(rect, v, h)) return fallback;
  int cells = rows * columns;
  for (int i = 0; i < cells; i++) {
    int32_t cell[4];
    grid_cell_rect(rows, columns, rect, cell_height, cell_width, i, cell);
    if (holds(cell, v, h)) return i;
  }
  return cells;
}

void set_fill_with_pattern(ColorSpec colour, ColorSpec background) {
  colour.flag = ITEM_MARK_PATTERN;
  if (dev_ops != nullptr && dev_ops->set_fill != nullptr) dev_ops->set_fill(colour, background);
}

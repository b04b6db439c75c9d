// Stand-ins until the item store's grid helpers and the frames' selection
// mark land.
#include "graphics/device.h"
#include "objects/control_pickers_impl.h"

namespace {

// One axis of a cell: pixels that do not divide go to the first cells.
void span(int32_t first, int32_t last, int32_t size, int count, int at, int32_t *from,
          int32_t *to) {
  // Both ends are included, and size should be the pixel count divided by count, rounded down. For
  // 0 to 9 in three cells of size 3, one pixel is left over: the cells run 0 to 4, 4 to 7 and 7 to
  // 9, sharing their edges.
  const int32_t extra = (last - first + 1) % count;
  *from = first + size * at + (at < extra ? at : extra);
  *to = *from + size + (at < extra ? 1 : 0) - (at == count - 1 ? 1 : 0);
}

}  // namespace

void grid_cell_rect(int rows, int columns, const int32_t rect[4], int32_t cell_height,
                    int32_t cell_width, int index, int32_t out[4]) {
  // An empty grid leaves out untouched.
  if (rows <= 0 || columns <= 0) return;
  // Cells are numbered along the rows: with 13 columns, index 15 is row 1, column 2.
  span(rect[1], rect[3], cell_width, columns, index % columns, &out[1], &out[3]);
  span(rect[0], rect[2], cell_height, rows, index / columns, &out[0], &out[2]);
}

int grid_cell_at_point(int32_t v, int32_t h, int rows, int columns, const int32_t rect[4],
                       int32_t cell_height, int32_t cell_width, int fallback) {
  if (v < rect[0] || v > rect[2] || h < rect[1] || h > rect[3]) return fallback;
  for (int i = 0; i < rows * columns; i++) {
    int32_t r[4];
    grid_cell_rect(rows, columns, rect, cell_height, cell_width, i, r);
    // Neighbours share an edge, so a point on it goes to the lower index.
    if (v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3]) return i;
  }
  // Inside the rectangle but in no cell: one past the last index, which callers must check for.
  return rows * columns;
}

void ctl_draw_selection_mark(ControlRecord *, int32_t top, int32_t left, int32_t bottom,
                             int32_t right) {
  if (dev_ops->set_pen == nullptr || dev_ops->rect == nullptr) return;
  dev_ops->set_pen(COLOR_BLACK, COLOR_WHITE, 5);
  dev_ops->rect(top, left, bottom, right, 0, 1);
}

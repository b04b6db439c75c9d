// The cell under a point of a worksheet window, through its axes.
#include <algorithm>

#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

// Gives -1 before the first scrolling entry, which includes the titles, and 0x7fff for an axis
// without entries. `flags` is masked only when the position is past the end or nothing scrolls.
void axis_index_at_pixel(const SheetAxis *axis, int32_t position, int32_t limit, int16_t *index,
                         int *flags, int mask) {
  if (axis->count <= 0 || axis->entries == nullptr) {
    *index = 0x7fff;
    return;
  }
  const AxisEntry &last = axis->entries[axis->count - 1];
  const bool has_scrolling = axis->title_count < axis->count;
  if (has_scrolling && position < axis->entries[axis->title_count].first_pixel) {
    *index = -1;
    return;
  }
  if (!has_scrolling || position > limit || position > last.last_pixel) {
    // 0x7fff is not incremented, since 0x8000 would turn negative in the int16_t result.
    const int next = axis->last_full == 0x7fff ? 0x7fff : axis->last_full + 1;
    *index = static_cast<int16_t>(std::max<int>(next, axis->last_built));
    *flags &= mask;
    return;
  }
  // The position is at most the last entry's last pixel here, so the scan finds an entry.
  for (int i = 0; i < axis->count; i++) {
    if (axis->entries[i].last_pixel >= position) {
      *index = axis->entries[i].index;
      return;
    }
  }
}

// Leaves the outputs untouched without a worksheet tail or document. Indexes past the active area
// are pulled back to its last row or column. The masks clear 0x1000 for columns and 0x2000 for
// rows.
void sheetwin_cell_at_point(WindowRecord *window, int32_t horizontal, int32_t vertical,
                            int16_t *row, int16_t *column, int *flags) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return;
  const Rect &view = window->port.view;
  axis_index_at_pixel(&tail->layout.columns, horizontal, view.right, column, flags, 0xefff);
  axis_index_at_pixel(&tail->layout.rows, vertical, view.bottom, row, flags, 0xdfff);
  *column = std::min(*column, document->area.last_column);
  *row = std::min(*row, document->area.last_row);
}

/*
 * Chooses windows, works out a rectangle for each inside the desktop and applies it through the
 * window's own handlers, or the default operations where it has none. arrange_windows copies the
 * usable entries to a local array, lets cascade or tile fill in the rectangles, then applies them
 * from the last entry to the first. The caller's array is therefore never changed.
 */
#include "shell/window_arrange.h"

#include "foundation/grid_layout.h"
#include "graphics/output_context.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

bool arrange_takes(const WindowRecord *w, int with_modeless, int with_iconified) {
  if ((w->flags & WIN_HIDDEN) != 0) return false;
  // Dropping the iconified bit from the mask lets iconified windows through, while the other
  // inactive states still exclude a window.
  uint16_t inactive =
      with_iconified != 0 ? (WIN_INACTIVE_STATES & ~WIN_ICONIFIED) : WIN_INACTIVE_STATES;
  if ((w->flags & inactive) != 0) return false;
  return w->window_type == WINDOW_TYPE_MAIN || w->window_type == WINDOW_TYPE_PALETTE ||
         (with_modeless != 0 && w->window_type == WINDOW_TYPE_MODELESS);
}

int collect_document_windows(ArrangeEntry *array, int with_modeless, int with_iconified) {
  int count = 0;
  for (WindowRecord *w = next_window(nullptr); w != nullptr && count < ARRANGE_MAX;
       w = next_window(w)) {
    if (arrange_takes(w, with_modeless, with_iconified))
      array[count++] = ArrangeEntry{w, 0, 0, 0, 0};
  }
  return count;
}

namespace {

// desktop_rect is ordered top, left, bottom, right.
int32_t desktop_width() { return desktop_rect[3] - desktop_rect[1]; }
int32_t desktop_height() { return desktop_rect[2] - desktop_rect[0]; }

void cascade(ArrangeEntry *array, int count) {
  const int32_t w = desktop_width();
  const int32_t h = desktop_height();
  int32_t dx = screen_dpi_horizontal / 9;
  // The font height is scaled as points, 72 to the inch: 12 at 96 dpi makes a step of 16 pixels.
  int32_t dy = dialog_font_height * screen_dpi_vertical / 72;
  if (decorations_known != 0) {
    dx = decoration_width + 6;
    dy = decoration_height;
  }
  int32_t column = 0;
  int32_t row = 0;
  // Running backwards puts the last entry in the top left corner and steps towards the first. Each
  // window reaches the right and bottom edges of the desktop.
  for (int i = count - 1; i >= 0; i--) {
    ArrangeEntry &e = array[i];
    e.top = row * dy;
    e.left = column * dx;
    e.height = h - e.top;
    e.width = w - e.left;
    // Column and row wrap independently, once an offset has passed the middle. With w = 1000 and
    // dx = 30, column 17 starts at 510, so the next window returns to column 0.
    column = column * dx > w / 2 ? 0 : column + 1;
    row = row * dy > h / 2 ? 0 : row + 1;
  }
}

// Tiles work in twips so that the cells divide the desktop evenly.
void tile(ArrangeEntry *array, int count, int arrangement) {
  const double w = pixels_to_twips(screen_dpi_horizontal, desktop_width()) + 2;
  const double h = pixels_to_twips(screen_dpi_vertical, desktop_height()) + 2;
  int32_t columns = count;
  int32_t rows = 1;
  if (arrangement == ARRANGE_STACKED) {
    columns = 1;
    rows = count;
  } else if (arrangement == ARRANGE_TILE) {
    grid_layout_items(static_cast<int32_t>(w), static_cast<int32_t>(h), 1, 1, count, &columns,
                      &rows);
  }
  const double cell_w = w / columns;
  const double cell_h = h / rows;
  auto px_h = [](double twips) {
    return scale_by_dpi(static_cast<int32_t>(twips), screen_dpi_horizontal);
  };
  auto px_v = [](double twips) {
    return scale_by_dpi(static_cast<int32_t>(twips), screen_dpi_vertical);
  };
  for (int k = 0; k < count; k++) {
    ArrangeEntry &e = array[k];
    // Cells fill row by row: with three columns, entry 4 lands in row 1, column 1.
    int32_t row = k / columns;
    int32_t column = k % columns;
    e.left = px_h(column * cell_w);
    e.top = px_v(row * cell_h);
    // The size is the next cell's edge minus this one's, both rounded from the start of the
    // desktop, so rounding errors do not add up across the cells.
    e.width = px_h((column + 1) * cell_w) - e.left - 2;
    e.height = px_v((row + 1) * cell_h) - e.top - 2;
    if (decorations_known != 0) {
      e.width -= 2 * decoration_width;
      e.height -= decoration_width + decoration_height;
    }
  }
}

// Calls a geometry operation with the arranging flag raised for a
// worksheet, so its handlers know the user did not move it.
template <typename Fn>
void around_worksheet(WindowRecord *window, Fn fn) {
  bool sheet = window->kind == WINDOW_KIND_WORKSHEET;
  if (sheet) registry_flags |= REG_ARRANGING;
  fn();
  if (sheet) registry_flags &= static_cast<uint16_t>(~REG_ARRANGING);
}

// The size is set before the position, and an iconified window is restored last, when its
// rectangle is already in place. Handlers take the vertical value first.
void apply(const ArrangeEntry &e) {
  WindowRecord *w = e.window;
  around_worksheet(w, [&] {
    if (w->handlers.resize != nullptr) {
      w->handlers.resize(w, e.height, e.width);
    } else {
      win_set_size_px(w, e.height, e.width);
    }
  });
  around_worksheet(w, [&] {
    if (w->handlers.move != nullptr) {
      w->handlers.move(w, e.top, e.left);
    } else {
      win_set_position_px(w, e.top, e.left);
    }
  });
  if ((w->flags & WIN_ICONIFIED) == 0) return;
  around_worksheet(w, [&] {
    if (w->handlers.state != nullptr) {
      w->handlers.state(w, 0);
    } else {
      win_set_state(w, 0);
    }
  });
}

}  // namespace

void arrange_windows(ArrangeEntry *array, int count, int arrangement) {
  ArrangeEntry taken[ARRANGE_MAX];
  int n = 0;
  for (int i = 0; i < count && n < ARRANGE_MAX; i++) {
    const WindowRecord *w = array[i].window;
    if (w->kind == WINDOW_KIND_MODAL_DIALOG || w->kind == WINDOW_KIND_MODELESS_DIALOG) continue;
    if ((w->flags & 0x0190) != 0) continue;
    taken[n++] = array[i];
  }
  // Past this point there is at least one window, which tile relies on when it divides by the
  // count.
  if (n == 0) return;
  if (arrangement == ARRANGE_CASCADE) {
    cascade(taken, n);
  } else {
    tile(taken, n, arrangement);
  }
  for (int i = n - 1; i >= 0; i--) {
    // The handlers run for one window could remove another, so each is looked up again before it
    // is touched.
    if (is_window_of_type(taken[i].window, -1)) apply(taken[i]);
  }
}

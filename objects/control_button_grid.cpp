// A grid of push buttons, one per label, spread over a rectangle.
#include "foundation/grid_layout.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/xdev_start.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "shell/ui_dialog_font.h"
#include "shell/window_registry.h"

namespace {

// This must run before any measuring, since the label widths, font height and port resolution in
// the grid code come from the port and font chosen here.
void select_dialog_font(WindowRecord *window) {
  device_set_port(ctl_window_shown(window) ? window : nullptr);
  ui_select_dialog_font();
}

// The widest label without its mnemonic marks in the current font.
int32_t widest_label(LenString *const *labels, int count) {
  int32_t widest = 0;
  if (dev_ops == nullptr || dev_ops->text_width == nullptr) return 0;
  for (int i = 0; i < count; i++) {
    LenString *bare = nullptr;
    uint8_t position = 0, mnemonic = 0;
    if (ctl_parse_label_mnemonic(labels[i], &position, &mnemonic, &bare) && bare != nullptr) {
      int32_t width = dev_ops->text_width(bare);
      if (width > widest) widest = width;
    }
    // Each round may get its own stripped copy, so it is freed here even when it was not measured.
    mem_free_and_null(&bare);
  }
  return widest;
}

// A button that the window refuses is destroyed here, so a failure leaves nothing for the caller
// to free.
int add_button(WindowRecord *window, const LenString *label, const int32_t twips[4]) {
  ControlRecord *button = create_push_button(label);
  if (button == nullptr) return 0;
  if (ctl_add(window, button, twips)) return 1;
  ctl_destroy(nullptr, &button);
  return 0;
}

}  // namespace

// The rectangle is top, left, bottom, right. Returns 0 at the first button that fails, and buttons
// already added stay in the window.
int ctl_add_button_grid(WindowRecord *window, LenString *const *labels, int count,
                        const int32_t twips[4]) {
  if (window == nullptr || count <= 0) return 0;
  select_dialog_font(window);
  // A single button fills the whole rectangle, with no size worked out from its label.
  if (count == 1) return add_button(window, labels[0], twips);
  int32_t res_v = current_port != nullptr ? current_port->resolution_y : screen_dpi_vertical;
  int32_t res_h = current_port != nullptr ? current_port->resolution_x : screen_dpi_horizontal;
  int32_t font_height =
      dev_ops != nullptr && dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  int32_t button_h =
      scale_to_twips(font_height + 2 * twips_to_pixels(res_v, 120), screen_dpi_vertical);
  int32_t button_w = scale_to_twips(2 * twips_to_pixels(res_h, 160) + widest_label(labels, count),
                                    screen_dpi_horizontal);
  int32_t width = twips[3] - twips[1], height = twips[2] - twips[0];
  int32_t columns = 1, rows = 1, gaps[2] = {0, 0};
  tile_layout(width, height, button_w, button_h, count, &columns, &rows, gaps, 0);
  // Both counts are divisors below, so neither may be zero.
  if (columns < 1) columns = 1;
  if (rows < 1) rows = 1;
  int32_t cell_w = width / columns, cell_h = height / rows;
  // The spare space is halved to centre the button: a cell 2000 wide with a button 1400 wide
  // leaves 300 on each side.
  int32_t gap_h = (cell_w - button_w) >> 1, gap_v = (cell_h - button_h) >> 1;
  // Column by column: the first rows labels fill the first column.
  for (int i = 0; i < count; i++) {
    // With 3 rows, label 4 goes to column 1, row 1.
    int32_t column = i / rows, row = i % rows;
    const int32_t cell[4] = {twips[0] + row * cell_h + gap_v, twips[1] + column * cell_w + gap_h,
                             twips[0] + (row + 1) * cell_h - gap_v,
                             twips[1] + (column + 1) * cell_w - gap_h};
    if (!add_button(window, labels[i], cell)) return 0;
  }
  return 1;
}

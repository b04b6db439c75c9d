// Header sizes of a worksheet window: the grid-line gaps, the bounds of
// the axes and, above the cells of a window shown on the screen, the edit
// bar (direction pad, button groups, reference box, edit line) and the
// tab bar, measured with the current device's fonts.
#include <algorithm>
#include <cstring>

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/layout_impl.h"
#include "sheetwin/paint.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/ui_dialog_font.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t kTabBarMinimum = 30;

// Drawing flag: sizes measured as printed.
constexpr uint16_t kAsPrinted = 0x2;

void set_rect(int32_t r[4], int32_t top, int32_t left, int32_t bottom, int32_t right) {
  r[0] = top;
  r[1] = left;
  r[2] = bottom;
  r[3] = right;
}

void mark_empty(int32_t r[4]) { set_rect(r, -2, -2, -2, -2); }

// A font metric of the current device; 0 without one.
int32_t metric(int32_t (*DeviceOps::*slot)()) {
  return dev_ops != nullptr && dev_ops->*slot != nullptr ? (dev_ops->*slot)() : 0;
}

void set_gaps(WindowRecord *window, SheetLayout *layout, int32_t twips) {
  const Port &port = window->port;
  layout->columns.gap = twips_to_pixels(port.zoomed_resolution_x, twips);
  layout->rows.gap = twips_to_pixels(port.zoomed_resolution_y, twips);
  layout->columns.gap_device = twips_to_port_pixels(port.zoomed_screen_resolution_x, twips);
  layout->rows.gap_device = twips_to_port_pixels(port.zoomed_screen_resolution_y, twips);
}

int32_t pixels_per_point(const WindowRecord *window, const WorksheetWindowTail *tail) {
  int32_t dpi = layout_screen_dpi(window, 0);
  const WorksheetDocument *document = win_document(window);
  const bool printer = !tail->layout.continuous || (tail->view.drawing_flags & kAsPrinted);
  if (printer && document->print_config.resolution_h > 0) dpi = document->print_config.resolution_h;
  return std::max((dpi + 36) / 72, 1);
}

void select_font(const FontSpec &font, uint8_t extra_style) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  FontRequest request{};
  request.text_color = font.color;
  request.size = font.size;
  request.style = static_cast<uint8_t>(font.style | extra_style);
  request.name = font.name;
  dev_ops->set_font(&request);
}

// The font the edit line's text is drawn in; the document's heading font,
// which the edit line is made with, while the window has no edit line.
FontSpec edit_line_font(WindowRecord *window) {
  const ControlRecord *line = sheetwin_entry_line(window);
  return line != nullptr ? control_font_to_spec(line->text_font)
                         : win_document(window)->heading_font;
}

// The side of one edit-bar button, from the widest reference and the font.
int32_t button_size(WindowRecord *window) {
  const bool a1 = win_document(window)->reference_style != REF_STYLE_R1C1;
  const char *widest = a1 ? "$AMMM$32768" : "$R32768$C32768";
  LenString text[16];
  c_to_pstr_buf(widest, text);
  // Measured bold.
  select_font(edit_line_font(window), 1);
  const bool measures = dev_ops != nullptr && dev_ops->text_width != nullptr;
  int32_t s = (measures ? dev_ops->text_width(text) : 0) / 7 + 1;
  const int32_t line = metric(&DeviceOps::font_height) + metric(&DeviceOps::font_leading) +
                       scale_by_dpi(20, layout_screen_dpi(window, 1));
  if (s < line) s = line;
  s = std::max(s, metric(&DeviceOps::font_max_width) + 4);
  return s + 2;
}

void lay_out_edit_bar(WindowRecord *window, SheetLayout *l, uint16_t view_flags) {
  const int32_t s = button_size(window);
  l->button_size = s;
  const int32_t t = l->rows.start, left = l->columns.start;
  int32_t *pad = l->direction_pad, *bar = l->button_bar, *ref = l->reference_box,
          *second = l->second_group;
  pad[0] = t + 2;
  pad[2] = pad[0] + 2 * s + 2;
  pad[1] = left + 2;
  pad[3] = pad[1] + (pad[2] - pad[0]);
  set_rect(bar, t + 2, pad[3] + 4, t + 2 + s - 1, pad[3] + 4 + 8 * (s + 1) + s / 2);
  const int32_t second_left = bar[1] + 6 * (s + 1) + s / 2;
  set_rect(ref, bar[2] + 4, bar[1], pad[2], second_left - 1);
  set_rect(second, ref[0], second_left, ref[0] + s - 1, bar[3]);
  set_rect(l->edit_text, bar[0], bar[3] + 2, second[2] + 1, window->port.view.right - 2);
  l->rows.start = pad[2] + ((view_flags & VIEW_TAB_BAR_HIDDEN) ? 4 : 1);
}

// 0 when the tabs could not be laid out.
int lay_out_tab_bar(WindowRecord *window, SheetLayout *l) {
  ui_select_dialog_font();
  const Rect &view = window->port.view;
  int32_t *bar = l->tab_bar;
  const int32_t top = l->rows.start;
  const int32_t bottom =
      std::max(top + metric(&DeviceOps::font_height) + metric(&DeviceOps::font_descent) + 15,
               top + kTabBarMinimum);
  set_rect(bar, top, view.left, bottom, view.right);
  for (int i = 0; i < 4; i++) set_rect(l->nav_buttons[i], top + 5, 20 * i, bottom - 8, 20 * i + 20);
  for (int i = 0; i < 2; i++) {
    const int32_t box_top = top + ((bottom - top) - 20) / 2 - 2;
    const int32_t box_left = view.right - 48 + 24 * i;
    set_rect(l->status_boxes[i], box_top, box_left, box_top + 20, box_left + 20);
  }
  if (!sheetwin_layout_tabs(window)) return 0;
  l->rows.start += bottom - top + 1;
  return 1;
}

// The edit bar and the tab bar, measured on the window's port with the
// busy cursor and the port's text settings cleared. 0 when the tabs
// could not be laid out.
int lay_out_bars(WindowRecord *window, WorksheetWindowTail *tail) {
  Port *saved_port = current_port;
  device_set_port(window);
  const int16_t saved_cursor = current_cursor_kind;
  set_cursor_kind(CURSOR_BUSY);
  uint8_t saved_text[sizeof window->port.text_attributes];
  std::memcpy(saved_text, window->port.text_attributes, sizeof saved_text);
  std::memset(window->port.text_attributes, 0, sizeof saved_text);
  const uint16_t view_flags = tail->view.view_flags;
  if ((view_flags & VIEW_EDIT_BAR_HIDDEN) == 0) lay_out_edit_bar(window, &tail->layout, view_flags);
  const int done =
      (view_flags & VIEW_TAB_BAR_HIDDEN) != 0 || lay_out_tab_bar(window, &tail->layout);
  std::memcpy(window->port.text_attributes, saved_text, sizeof saved_text);
  if (saved_cursor != CURSOR_BUSY) set_cursor_kind(saved_cursor);
  if (saved_port != nullptr && saved_port != &window->port && dev_ops != nullptr &&
      dev_ops->set_port != nullptr)
    dev_ops->set_port(saved_port);
  return done;
}

}  // namespace

int32_t layout_screen_dpi(const WindowRecord *window, int vertical) {
  const int32_t display = vertical ? xdisplay.dpi_y : xdisplay.dpi_x;
  if (display > 0) return display;
  return vertical ? window->port.resolution_y : window->port.resolution_x;
}

int layout_header_sizes(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = win_document(window);
  SheetLayout &l = tail->layout;
  // A negative width read from a file draws no lines.
  const int32_t w = std::max<int32_t>(document->grid_width, 0);
  for (LineStyle &style : document->line_styles) style.width = w;
  set_gaps(window, &l, w);
  l.pixels_per_point = pixels_per_point(window, tail);
  const Rect &view = window->port.view;
  l.rows.start = view.top + l.margins[0];
  l.rows.end = view.bottom - l.margins[2];
  l.columns.start = view.left + l.margins[1];
  l.columns.end = view.right - l.margins[3];
  mark_empty(l.direction_pad);
  mark_empty(l.second_group);
  mark_empty(l.button_bar);
  mark_empty(l.reference_box);
  mark_empty(l.edit_text);
  const int done = !l.continuous || lay_out_bars(window, tail);
  if (done) std::memcpy(l.edit_text_copy, l.edit_text, sizeof l.edit_text);
  return done;
}

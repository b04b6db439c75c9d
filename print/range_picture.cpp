// Rendering a range of cells as a picture: a page window sized to the
// range (cut at the fraction bytes), painted once by the page painter
// into an off-screen picture.
#include "print/range_picture.h"

#include <algorithm>

#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/device_context.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "print/page_layout.h"
#include "print/page_painter.h"
#include "print/page_window.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

enum { TOP, LEFT, BOTTOM, RIGHT };
enum : int16_t { RENDERED = 0, TOO_LARGE = 1, FAILED = 2 };

// The largest picture, in pixels and in twips, each way.
constexpr int32_t kMostPixels = 32766;
constexpr int32_t kMostTwips = 32766;
// Fraction bytes of whole cells: the grid line before the first, the one
// after the last.
constexpr uint32_t kWholeCells = 0xff00ff00u;

bool valid_pair(const int16_t pair[2], int last_index) {
  return pair[0] >= 0 && pair[0] <= pair[1] && pair[1] <= last_index;
}

bool is_eps(int kind) { return kind == 3 || kind == 4 || kind == 11 || kind == 12; }

uint32_t pack(const int16_t pair[2]) {
  return static_cast<uint16_t>(pair[0]) |
         (static_cast<uint32_t>(static_cast<uint16_t>(pair[1])) << 16);
}

// The edges top, left, bottom, right as the axes take them: first row,
// last row, first column, last column from the low byte up.
uint32_t pack_fractions(const uint8_t edges[4]) {
  return edges[TOP] | (uint32_t{edges[BOTTOM]} << 8) | (uint32_t{edges[LEFT]} << 16) |
         (uint32_t{edges[RIGHT]} << 24);
}

bool fits(int32_t pixels, int32_t resolution) {
  return pixels <= kMostPixels && pixels_to_twips(resolution, pixels) <= kMostTwips &&
         pixels_to_twips(resolution, pixels) >= 0;
}

struct PaintCall {
  WindowRecord *window;
  int painted;
};

void paint_first_page(Port *, void *user) {
  auto *call = static_cast<PaintCall *>(user);
  int32_t page = 1;
  call->painted = print_page_painter(call->window, &page);
}

// Resolution and zoom of the picture: the printer's for EPS, else the
// screen's (the port keeps the screen's from its making).
void set_resolution(WindowRecord *window, WorksheetDocument *document, int kind) {
  const int zoom = sheetwin_tail(window)->view.zoom > 0 ? sheetwin_tail(window)->view.zoom : 100;
  int32_t printable[6];
  const int32_t screen_x = window->port.resolution_x;
  const int32_t screen_y = window->port.resolution_y;
  printer_apply_settings(window, printable, &document->print_config, 1);
  if (!is_eps(kind)) page_window_set_resolution(window, screen_x, screen_y, zoom);
}

// Lays the window out on the range and sizes its page: the cut rectangle
// plus the headings, one pixel and (added by the painter) the border
// insets. False when the picture would be too large.
bool size_page(WindowRecord *window, const int16_t rows[2], const int16_t columns[2],
               const uint8_t fractions[4]) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  Port &port = window->port;
  port.view = Rect{0, 0, kMostPixels, kMostPixels};
  sheetwin_layout(window, LAYOUT_PAGE);
  int32_t cut[4], whole[4];
  sheetwin_range_rect(pack(rows), pack(columns), pack_fractions(fractions), cut);
  sheetwin_range_rect(pack(rows), pack(columns), kWholeCells, whole);
  int32_t heading_width = 0, heading_height = 0;
  if ((tail->view.view_flags & VIEW_HEADINGS_OFF) == 0) {
    heading_width = sheetwin_col_width_px(window, -1);
    heading_height = sheetwin_row_height_px(window, -1);
  }
  const int64_t width = int64_t{cut[RIGHT]} - cut[LEFT] + 1 + heading_width + 1;
  const int64_t height = int64_t{cut[BOTTOM]} - cut[TOP] + 1 + heading_height + 1;
  if (width > kMostPixels || height > kMostPixels ||
      !fits(static_cast<int32_t>(width), port.zoomed_resolution_x) ||
      !fits(static_cast<int32_t>(height), port.zoomed_resolution_y))
    return false;
  const Rect insets = page_border_insets(win_document(window));
  const int32_t page_height = static_cast<int32_t>(height) + insets.top + insets.bottom;
  const int32_t page_width = static_cast<int32_t>(width) + insets.left + insets.right;
  port.view = Rect{0, 0, page_height - 1, page_width - 1};
  port.view_height = page_height;
  port.view_width = page_width;
  // The cut edge, not the whole cell around it, lands at the corner.
  int32_t *margins = print_state.picture_margins;
  margins[TOP] = -(cut[TOP] - whole[TOP]);
  margins[LEFT] = -(cut[LEFT] - whole[LEFT]);
  margins[BOTTOM] = margins[RIGHT] = 0;
  return true;
}

}  // namespace

int16_t render_range_picture(const int16_t rows[2], const int16_t columns[2],
                             WorksheetDocument *document, const int16_t sheets[2],
                             const uint8_t fractions[4], PictRecord **picture, int picture_kind) {
  PRECONDITION(picture != nullptr, FAILED);
  *picture = nullptr;
  if (document == nullptr || !valid_pair(rows, SHEET_LAST_ROW) ||
      !valid_pair(columns, SHEET_LAST_COLUMN))
    return FAILED;
  CurrentViewGuard saved_window;
  Port *saved_port = current_port;
  const PrintState saved_state = print_state;
  const int16_t saved_sheet = document->current_sheet;
  WindowRecord *window = page_window_new(document, document->view.zoom);
  if (window == nullptr) return FAILED;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  // A picture shows its range alone, without repeated titles.
  tail->view.view_flags |= VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;
  if (sheets != nullptr && sheets[0] >= 0) page_window_show_sheet(window, sheets[0]);
  tail->layout.rows.scroll_index = tail->view.first_row = rows[0];
  tail->layout.columns.scroll_index = tail->view.first_column = columns[0];
  set_resolution(window, document, picture_kind);
  PrintState &s = print_state;
  int16_t result = TOO_LARGE;
  if (size_page(window, rows, columns, fractions)) {
    s.range[0] = rows[0];
    s.range[1] = rows[1];
    s.range[2] = columns[0];
    s.range[3] = columns[1];
    s.picture_depth++;
    s.page_counter = PRINT_NOT_POSITIONED;
    auto *out = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
    PaintCall call{window, 0};
    const int ok = out != nullptr &&
                   dc_render_picture(&window->port, out, paint_first_page, &call, picture_kind);
    if (ok && call.painted) {
      *picture = out;
      result = RENDERED;
    } else {
      if (out != nullptr) pict_free(out);
      mem_free_and_null(&out);
      result = FAILED;
    }
  }
  page_window_show_sheet(window, saved_sheet);
  page_window_free(window);
  print_state = saved_state;
  saved_window.restore();
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(saved_port);
  return result;
}

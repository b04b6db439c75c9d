// Worksheet windows as a user meets them on a real X server with mwm:
// where a window without a place of its own opens, what a window that
// grows shows, that the cell pointer stays in the cells, and that the
// scroll bar's thumb and the view follow each other.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "script/window_default.h"
#include "sheet/cell_entry.h"
#include "sheet/doc_attach_file.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/window_helpers.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/handlers.h"
#include "sheetwin/keys.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_window_x_session.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

namespace {

Window shell_of(WindowRecord *window) {
  return XtWindow(static_cast<Widget>(win_shell_widget(window)));
}

// The window manager stays up for the worksheet window suites that follow
// (the last of them stops it): a manager started again at once can map
// the next suite's first window iconified.
class SheetWindowGeometryX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    const SheetWindowX11 x = sheet_window_x_start();
    if (x == SheetWindowX11::NO_SERVER) GTEST_SKIP() << "no X server";
    ASSERT_EQ(x, SheetWindowX11::READY) << "mwm did not come up";
    pending_error = PendingError{};
    std::copy(default_window_rect, default_window_rect + 4, saved_default_);
    std::fill(default_window_rect, default_window_rect + 4, 0);  // no WINDOW DEFAULT
    saved_decorations_[0] = decoration_width;
    saved_decorations_[1] = decoration_height;
    saved_decorations_[2] = decorations_known;
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
  }

  void TearDown() override {
    for (WindowRecord *w : windows_)
      if (w != nullptr) worksheet_window_forget(w);
    if (doc_ != nullptr) doc_free(doc_, 1);
    std::copy(saved_default_, saved_default_ + 4, default_window_rect);
    decoration_width = saved_decorations_[0];
    decoration_height = saved_decorations_[1];
    decorations_known = saved_decorations_[2];
    // What the server still sends about the closed windows is handled
    // now, not by the next suite's first window.
    x_drain(kXWaitMs);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = PendingError{};
  }

  // A window on the document at `rect` (twips), or where a window without
  // a place goes, once the manager shows it; null when it did not come.
  WindowRecord *open(const WindowRect *rect) {
    WindowRecord *w = open_worksheet_window(doc_, rect, 0, SHEETWIN_DEFAULT_TYPE);
    if (w == nullptr) return nullptr;
    windows_.push_back(w);
    const Window shell = shell_of(w);
    if (!run_until([&] { return viewable(shell) && frame_of(shell) != shell; }, kXWaitMs))
      return nullptr;
    x_drain(kXWaitMs);
    return w;
  }

  // The manager's decorations as start-up measures them, from a window
  // it shows.
  void measure_decorations(WindowRecord *w) {
    const Window shell = shell_of(w);
    const Box content = root_box(shell), frame = root_box(frame_of(shell));
    decoration_width = static_cast<int16_t>(content.x - frame.x);
    decoration_height = static_cast<int16_t>(content.y - frame.y);
    decorations_known = 1;
  }

  WorksheetDocument *doc_ = nullptr;
  std::vector<WindowRecord *> windows_;
  int32_t saved_default_[4] = {};
  int16_t saved_decorations_[3] = {};
};

// Frames {top, left, bottom, right} on the root.
struct Edges {
  int top, left, bottom, right;
  bool operator==(const Edges &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Edges &e) {
  return out << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}

Edges frame_edges(WindowRecord *w) {
  const Box b = root_box(frame_of(shell_of(w)));
  return Edges{b.y, b.x, b.y + b.height - 1, b.x + b.width - 1};
}

TEST_F(SheetWindowGeometryX, AWindowWithoutAPlaceFillsTheScreenAreaAndTheNextStepsOn) {
  // A window placed away from the corner shows the decorations.
  const WindowRect away{3000, 3000, 3000, 2250};
  WindowRecord *placed = open(&away);
  ASSERT_NE(placed, nullptr);
  measure_decorations(placed);
  const Edges area{desktop_rect[0], desktop_rect[1], desktop_rect[2], desktop_rect[3]};

  WindowRecord *first = open(nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(frame_edges(first), area);
  // The next one steps down by the title and right by the frame and 6;
  // its bottom and right stay at the area's.
  WindowRecord *second = open(nullptr);
  ASSERT_NE(second, nullptr);
  const Edges stepped{area.top + decoration_height, area.left + decoration_width + 6, area.bottom,
                      area.right};
  EXPECT_EQ(frame_edges(second), stepped);
}

// The number of colours in the rectangle {x, y, width, height} of the
// window's drawing area.
int colours_in(WindowRecord *w, int x, int y, int width, int height) {
  XPixels pixels;
  if (!x_read_pixels(xdisplay.display, w->port.drawable, x, y, width, height, &pixels)) return 0;
  return static_cast<int>(std::set<uint32_t>(pixels.rgb.begin(), pixels.rgb.end()).size());
}

const AxisEntry *entry_of(const SheetAxis &axis, int index) {
  for (int i = 0; i < axis.count; i++)
    if (axis.entries[i].index == index) return &axis.entries[i];
  return nullptr;
}

TEST_F(SheetWindowGeometryX, AWindowThatGrowsLaysOutAndPaintsItsNewArea) {
  const WindowRect least{0, 0, 1020, 900};  // as small as a window gets
  WindowRecord *w = open(&least);
  ASSERT_NE(w, nullptr);
  const SheetLayout &layout = sheetwin_tail(w)->layout;
  const int buttons = layout.button_size, cells_top = layout.panes[PANE_ALL].pixels[0];
  // The user makes it larger through the manager.
  const Window shell = shell_of(w);
  XResizeWindow(xdisplay.display, shell, 700, 500);
  ASSERT_TRUE(run_until([&] { return root_box(shell).width == 700; }, kXWaitMs));
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_GE(w->port.view.right, 600) << "the drawing area follows the window";
  EXPECT_GT(layout.columns.limit, 600);
  // The bars above the cells keep their size: the cells stay where they were.
  EXPECT_EQ(layout.button_size, buttons);
  EXPECT_EQ(layout.panes[PANE_ALL].pixels[0], cells_top);
  // The headings of column E and of row 10 are drawn: their letters
  // stand on the heading's face.
  const AxisEntry *e = entry_of(layout.columns, 4), *row10 = entry_of(layout.rows, 9);
  const AxisEntry *heading_row = entry_of(layout.rows, -1),
                  *heading_column = entry_of(layout.columns, -1);
  ASSERT_TRUE(e && row10 && heading_row && heading_column);
  EXPECT_GE(colours_in(w, e->first_pixel, heading_row->first_pixel, e->last_pixel - e->first_pixel,
                       heading_row->last_pixel - heading_row->first_pixel),
            2);
  EXPECT_GE(colours_in(w, heading_column->first_pixel, row10->first_pixel,
                       heading_column->last_pixel - heading_column->first_pixel,
                       row10->last_pixel - row10->first_pixel),
            2);
}

// The pixels above the cells: the edit bar and the tab bar.
XPixels bars_of(WindowRecord *w) {
  XPixels pixels;
  const int cells_top = sheetwin_tail(w)->layout.panes[PANE_ALL].pixels[0];
  x_read_pixels(xdisplay.display, w->port.drawable, 0, 0, w->port.width, cells_top - 2, &pixels);
  return pixels;
}

TEST_F(SheetWindowGeometryX, TheCellPointerIsNeverDrawnOutsideTheCells) {
  const WindowRect rect{1500, 1500, 6000, 4500};
  WindowRecord *w = open(&rect);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->flags & WIN_FOCUS_MARK, 0) << "the box shows in the focused window";
  ASSERT_EQ(sheetwin_move_cell_pointer(w, 0xe10b, 0, 0, 1, 0, 0), 1);  // B1
  force_update_sheet_windows();
  ASSERT_TRUE(x_drain(kXWaitMs));
  const XPixels before = bars_of(w);
  ASSERT_GT(before.height, 0);
  // A page down by the scroll bar leaves B1 current above the view.
  sheetwin_scroll_input(w, MOVE_PAGE_DOWN, 0);
  force_update_sheet_windows();
  ASSERT_TRUE(x_drain(kXWaitMs));
  ASSERT_GT(sheetwin_tail(w)->layout.rows.scroll_index, 0);
  EXPECT_TRUE(bars_of(w).rgb == before.rgb) << "the bars look the same";
}

// Where the slider of a vertical scroll bar stands: its first and last
// pixel rows in the bar, found as what differs from the trough between
// the arrows (as long as the bar is wide); {0, -1} when not found.
std::pair<int, int> slider_of(Widget bar) {
  const Window window = XtWindow(bar);
  const Box box = root_box(window);
  XPixels pixels;
  if (!x_read_pixels(xdisplay.display, window, 0, 0, box.width, box.height, &pixels))
    return {0, -1};
  const int x = box.width / 2, from = box.width, to = box.height - box.width - 1;
  std::map<uint32_t, int> counts;
  for (int y = from; y <= to; y++) counts[pixels.at(x, y)]++;
  const uint32_t trough =
      std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.second < b.second;
      })->first;
  int first = 0, last = -1;
  for (int y = from; y <= to; y++) {
    if (pixels.at(x, y) == trough) continue;
    if (last < first) first = y;
    last = y;
  }
  return {first, last};
}

int bar_value(Widget bar) {
  int value = -1;
  XtVaGetValues(bar, XmNvalue, &value, nullptr);
  return value;
}

TEST_F(SheetWindowGeometryX, TheThumbFollowsTheViewAndTheViewTheThumb) {
  Display *display = xdisplay.display;
  if (!xtest_ready(display)) GTEST_SKIP() << "no XTest";
  const WindowRect rect{1500, 1500, 6000, 6000};
  WindowRecord *w = open(&rect);
  ASSERT_NE(w, nullptr);
  // Rows down to the sheet's last.
  for (int row : {0, 32767}) {
    EntryRequest request{};
    request.range.first_row = request.range.last_row = static_cast<int16_t>(row);
    request.range.first_sheet = request.range.last_sheet = -2;
    request.range.document = doc_;
    LenString one[] = {1, '1', 0};
    request.text = one;
    ASSERT_EQ(enter_cell(&request), 1);
  }
  entry_release_held(nullptr);
  force_update_sheet_windows();
  auto *bar = static_cast<Widget>(w->shell.scroll_bars[1]);
  ASSERT_NE(bar, nullptr);
  const SheetAxis &rows = sheetwin_tail(w)->layout.rows;

  // A jump to the last row takes the thumb to the end of the bar.
  ASSERT_EQ(sheetwin_move_cell_pointer(w, 0xe10b, 0, 32767, 0, 0, 0), 1);
  ASSERT_TRUE(x_drain(kXWaitMs));
  ASSERT_GT(rows.scroll_index, 32000);
  EXPECT_GT(w->wm.vscroll_max, 0);
  EXPECT_GE(bar_value(bar), w->wm.vscroll_max - 6) << "within the bar's end margin";

  // Dragged to the middle of the bar, the thumb stays there and the view
  // shows the rows there.
  const auto [top, bottom] = slider_of(bar);
  ASSERT_LT(top, bottom) << "the slider is seen";
  const Box box = root_box(XtWindow(bar));
  const int from[2] = {box.width / 2, (top + bottom) / 2}, to[2] = {box.width / 2, box.height / 2};
  xtest_drag(display, XtWindow(bar), from, to, 6, 300);
  EXPECT_TRUE(run_until([&] { return rows.scroll_index < 32000; }, kXWaitMs));
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_GT(rows.scroll_index, 8000);
  EXPECT_LT(rows.scroll_index, 24000);
  const int middle = w->wm.vscroll_max / 2;
  EXPECT_NEAR(bar_value(bar), middle, middle / 4);
}

}  // namespace

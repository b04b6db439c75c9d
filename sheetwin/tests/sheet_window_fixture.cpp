/*
 * Gives tests a worksheet window on a new document whose drawing goes into a record instead of
 * onto a screen. Setting up opens the window first and only then swaps the device and update
 * tables for recording ones, keeping the old ones in the fixture. Tearing down puts them back
 * before it releases the window and then the document. Axes and panes can be laid out by hand with
 * fixed sizes, or by the program's own layout run against a recording screen table.
 */
#include "sheetwin/tests/sheet_window_fixture.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "graphics/port.h"
#include "graphics/zoom.h"
#include "print/printer_descriptions.h"
#include "sheet/cell_entry.h"
#include "sheet/doc_attach_file.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDpi = 96;

// Every resolution is the same and the zoom is 100, so zoomed and unzoomed sizes agree. The view's
// edges are inclusive: 800 by 600 ends at 799 and 599.
void set_port(Port *port) {
  port->owner = nullptr;
  port->view = Rect{0, 0, kHeight - 1, kWidth - 1};
  port->view_width = kWidth;
  port->view_height = kHeight;
  port->resolution_x = port->resolution_y = kDpi;
  port->zoomed_resolution_x = port->zoomed_resolution_y = kDpi;
  port->zoomed_screen_resolution_x = port->zoomed_screen_resolution_y = kDpi;
  port->zoom_percent = 100;
}

// Starts after the title entries, so the heading stays outside the pane. The first rectangle runs
// to the full end of the last entry, the second stops at the window's edge: with lay_out_window's
// axes they end at 600, 840 and at 599, 799.
void set_pane(SheetPane *pane, const SheetAxis &rows, const SheetAxis &columns) {
  const AxisEntry &r0 = rows.entries[rows.title_count];
  const AxisEntry &c0 = columns.entries[columns.title_count];
  const AxisEntry &rn = rows.entries[rows.count - 1];
  const AxisEntry &cn = columns.entries[columns.count - 1];
  *pane =
      SheetPane{{r0.position, c0.position, rn.position + rn.size - 1, cn.position + cn.size - 1},
                {r0.first_pixel, c0.first_pixel, rows.limit - 1, columns.limit - 1},
                {rows.scroll_index, rows.last_built},
                {columns.scroll_index, columns.last_built}};
}

}  // namespace

void SheetWindowTest::load_printers() {
  // The descriptions stay loaded for the whole process, so only the first caller pays for reading
  // them.
  if (printer_description.printer_count > 0) return;
  // The keywords are texts of the message file, needed only while reading.
  const bool had_messages = msgfile_cstr(4002)[0] != '\0';
  LenString name[PSTR_MAX_LEN + 2];
  if (!had_messages) load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name));
  char *saved_dir = startup_globals.search_dir;
  startup_globals.search_dir = const_cast<char *>(VORLA_BUILD_DATA_DIR);
  // EXPECT, not ASSERT, so that the search directory and the messages are put back even when
  // loading fails.
  EXPECT_EQ(printer_descriptions_load(), 1);
  startup_globals.search_dir = saved_dir;
  if (!had_messages) msgfile_unload();
}

void SheetWindowTest::SetUp() {
  pending_error = PendingError{};
  // Unless the case started the tests' X server for itself, it runs as
  // without a display.
  if (!on_x_server_) hidden_display_.emplace();
  // Saved because tests switch updating off and on; both flags start at 1 whatever an earlier test
  // left.
  saved_updating_[0] = screen_updating[0];
  saved_updating_[1] = screen_updating[1];
  screen_updating[0] = screen_updating[1] = 1;
  ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
  window_ = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(window_, nullptr);
  tail_ = sheetwin_tail(window_);
  ASSERT_NE(tail_, nullptr);
  // Tests start from a window without a selection (an opened window
  // selects its cell pointer); those that need one make it.
  ASSERT_EQ(tail_->sel.head.next, nullptr);
  // The assertion above comes first because overwriting the head would lose any items chained to
  // it. The current pointer is cleared too, as it may refer to the old selection.
  tail_->sel.head = SelectionItem{};
  tail_->sel.current = nullptr;
  window_->flags |= WIN_REALIZED;
  set_port(&window_->port);
  tail_->layout.continuous = 1;
  // Both tables are saved before the recorder is installed. The update table is a copy held by the
  // fixture, so a test may replace single entries in it.
  saved_ops_ = dev_ops;
  saved_update_ = update_ops;
  recording_device_install(DEVICE_SCALED);
  update_ = recording_update_ops();
  update_ops = &update_;
  current_port = &window_->port;
  recorded_calls.clear();
}

void SheetWindowTest::TearDown() {
  if (screen_replaced_) device_tables[DEVICE_SCREEN] = saved_screen_;
  // The real tables have to be back before the window and the document are released, and the
  // window goes before the document it shows. The display stays hidden until the end.
  dev_ops = saved_ops_;
  update_ops = saved_update_;
  current_port = nullptr;
  forget_window();
  if (doc_ != nullptr) doc_free(doc_, 1);
  sheetwin_make_current(nullptr);
  screen_updating[0] = saved_updating_[0];
  screen_updating[1] = saved_updating_[1];
  pending_error = PendingError{};
  recorded_calls.clear();
  hidden_display_.reset();
}

void SheetWindowTest::forget_window() {
  // Lets a test drop the window early; the call from TearDown then finds nothing to do.
  if (window_ == nullptr) return;
  // The real tables are in force only while the window is released. The test's own are put back
  // afterwards, so a test that calls this can go on recording.
  DeviceOps *const in_test = dev_ops;
  const DeviceOps screen = device_tables[DEVICE_SCREEN];
  if (screen_replaced_) device_tables[DEVICE_SCREEN] = saved_screen_;
  dev_ops = saved_ops_;
  zoom_free_mappings(&window_->port);
  if (tail_ != nullptr) {
    axis_free(&tail_->layout.rows);
    axis_free(&tail_->layout.columns);
  }
  worksheet_window_forget(window_);
  device_tables[DEVICE_SCREEN] = screen;
  dev_ops = in_test;
  window_ = nullptr;
  tail_ = nullptr;
}

// Lays the entries end to end from start + gap, an optional heading first, then equal sizes from
// index first. The size must be above zero, as it is a divisor and moves the loop on. May be
// called again: the old entries are freed first.
void SheetWindowTest::lay_out_axis(SheetAxis *axis, int start, int end, int heading, int first,
                                   int size, int gap) {
  mem_free_and_null(&axis->entries);
  // Room for the heading and a cut last entry besides the whole ones: 600 pixels in rows of 20
  // allow 32, plus one spare, and 30 are used.
  const int most = (end - start + 1) / size + 2;
  axis->entries = static_cast<AxisEntry *>(mem_alloc_zero(sizeof(AxisEntry) * (most + 1)));
  axis->start = start;
  axis->end = end;
  axis->gap = axis->gap_device = gap;
  axis->scroll_index = static_cast<int16_t>(first);
  int n = 0;
  int32_t pixel = start + gap;
  auto add = [&](int index, int span) {
    axis->entries[n] =
        AxisEntry{pixel, span, pixel, pixel + span - 1, static_cast<int16_t>(index), 0};
    pixel += span;
    n++;
  };
  // The heading has index -1 and is the only title entry, so title_count is 1 with a heading and 0
  // without.
  if (heading > 0) add(-1, heading);
  axis->title_count = static_cast<int16_t>(n);
  int index = first;
  while (pixel <= end + 1 && index <= 0x7fff) add(index++, size);
  const AxisEntry &last = axis->entries[n - 1];
  axis->count = axis->capacity = static_cast<int16_t>(n);
  axis->last_built = last.index;
  // One past the last visible pixel: the window's edge if the last entry crosses it, otherwise the
  // end of that entry.
  axis->limit = last.last_pixel > end ? end + 1 : last.last_pixel + 1;
  const bool cut = last.last_pixel > end;
  // An entry that overshoots the edge by no more than the gap is marked partial but still counts
  // as full. Row 28 ends at 600 against 599 with a gap of 1, so last_full is 28; column 9 ends at
  // 840 against 799, so last_full is 8.
  axis->partial = cut && last.last_pixel - gap <= end ? 1 : 0;
  axis->last_full = static_cast<int16_t>(cut && axis->partial == 0 ? last.index - 1 : last.index);
}

void SheetWindowTest::lay_out_window() {
  SheetLayout &layout = tail_->layout;
  lay_out_axis(&layout.rows, 0, kHeight - 1, 20, 0, 20, 1);
  lay_out_axis(&layout.columns, 0, kWidth - 1, 40, 0, 80, 1);
  layout.first_scrollable_row = 0;
  layout.first_scrollable_column = 0;
  set_pane(&layout.panes[PANE_SCROLLING], layout.rows, layout.columns);
  layout.panes[PANE_ALL] = layout.panes[PANE_SCROLLING];
  for (int p = PANE_LEFT; p <= PANE_CORNER; p++)
    layout.panes[p] = SheetPane{{0, 0, -1, -1}, {0, 0, -1, -1}, {-2, -2}, {-2, -2}};
}

void SheetWindowTest::run_layout(int flags) {
  // Only the first call saves the screen table; a later one would save the recorder in its place.
  // The recorder stays until TearDown.
  if (!screen_replaced_) {
    saved_screen_ = device_tables[DEVICE_SCREEN];
    screen_replaced_ = true;
    recording_device_install(DEVICE_SCREEN);
  }
  sheetwin_layout(window_, flags);
}

void SheetWindowTest::enter_value(int row, int column, double number, const char *text) {
  RangeRef range{static_cast<int16_t>(row),
                 static_cast<int16_t>(row),
                 static_cast<int16_t>(column),
                 static_cast<int16_t>(column),
                 doc_,
                 -2,
                 -2};
  LenString typed[PSTR_MAX_LEN + 2];
  ValueRecord value{};
  // Zeroed, the record stands for a number; a text overrides that with its own tag.
  value.number = number;
  if (text != nullptr) {
    c_to_pstr(text, typed);
    const LenString *held = typed;
    value.tag = VAL_HEAP_TEXT;
    // The payload is raw bytes, so the pointer itself is copied in, not the text. It points to the
    // local buffer, which lives until enter_cell has returned.
    std::memcpy(value.payload, &held, sizeof held);
  }
  EntryRequest request{range, &value, text != nullptr ? typed : nullptr, nullptr};
  ASSERT_EQ(enter_cell(&request), 1);
}

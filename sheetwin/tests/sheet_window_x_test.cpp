// Worksheet windows on a real X server with mwm: made through the
// toolkit, resized, moved, maximised, iconified and restored by their
// slots, and the same actions recorded as command texts whose replay
// does the action without being recorded again; what they paint, the
// edit bar's and tab bar's pictures included.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "docfile/ui_default_values.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/table_room.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "script/dispatch_impl.h"
#include "script/recorder.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/format_intern.h"
#include "sheet/picture_names.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "sheetwin/relayout.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tests/sheet_window_x_session.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"

namespace {

// Pixels as twips at the server's resolution.
std::string twips(int pixels, bool horizontal) {
  const int dpi = horizontal ? screen_dpi_horizontal : screen_dpi_vertical;
  return std::to_string((pixels * 1440 + dpi / 2) / dpi);
}

class SheetWindowX : public BuiltCommandsTest {
 protected:
  static void TearDownTestSuite() {
    end_window_manager(xdisplay.display);
    BuiltCommandsTest::TearDownTestSuite();
  }

  void SetUp() override {
    const SheetWindowX11 x = sheet_window_x_start();
    if (x == SheetWindowX11::NO_SERVER) GTEST_SKIP() << "no X server";
    ASSERT_EQ(x, SheetWindowX11::READY) << "mwm did not come up";
    saved_mode_ = product_record.mode_word;
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    const WindowRect rect{1500, 1500, 6000, 4500};  // 400 x 300 at (100, 100)
    window_ = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(win_shell_widget(window_), nullptr) << "made through the toolkit";
    shell_ = XtWindow(static_cast<Widget>(win_shell_widget(window_)));
    ASSERT_TRUE(
        run_until([&] { return viewable(shell_) && frame_of(shell_) != shell_; }, kXWaitMs));
    // The decorations as start-up measures them, so that positions asked
    // for are the positions the manager gives; later suites run without
    // a manager and get them back.
    saved_decorations_[0] = decoration_width;
    saved_decorations_[1] = decoration_height;
    const Box content = root_box(shell_), frame = root_box(frame_of(shell_));
    decoration_width = static_cast<int16_t>(content.x - frame.x);
    decoration_height = static_cast<int16_t>(content.y - frame.y);
  }

  void TearDown() override {
    recording_editor_close(editor_);
    product_record.mode_word = saved_mode_;
    decoration_width = saved_decorations_[0];
    decoration_height = saved_decorations_[1];
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = PendingError{};
  }

  // Records into a script editor while the worksheet window is in front.
  void record() {
    product_record.mode_word = 1;
    if (editor_ == nullptr) editor_ = recording_editor_open();
    ASSERT_NE(editor_, nullptr);
    recorder_set_window(1, editor_);
    ASSERT_TRUE(win_records_actions(window_));
  }
  std::vector<std::string> recorded_lines() const { return recording_editor_lines(editor_); }

  bool size_is(int width, int height) {
    return run_until(
        [&] {
          const Box b = root_box(shell_);
          return b.width == width && b.height == height;
        },
        kXWaitMs);
  }

  // Moves by the slot to (v, h) and then 40 down and 60 right: the
  // window follows by exactly that.
  void expect_moves(int v, int h) {
    const Box start = root_box(shell_);
    sheetwin_move(window_, v, h);
    // Placed by the manager: the window stands elsewhere, where the
    // program was told it stands.
    ASSERT_TRUE(run_until(
        [&] {
          const Box b = root_box(shell_);
          return (b.x != start.x || b.y != start.y) && b.x == window_->shell.x &&
                 b.y == window_->shell.y;
        },
        kXWaitMs))
        << root_box(shell_) << " told " << window_->shell.x << ", " << window_->shell.y;
    ASSERT_TRUE(x_drain(kXWaitMs));
    const Box before = root_box(shell_);
    sheetwin_move(window_, v + 40, h + 60);
    EXPECT_TRUE(run_until(
        [&] {
          const Box b = root_box(shell_);
          return b.x == before.x + 60 && b.y == before.y + 40;
        },
        kXWaitMs))
        << root_box(shell_) << " after " << before;
  }

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;
  WindowRecord *editor_ = nullptr;
  Window shell_ = 0;
  uint16_t saved_mode_ = 0;
  int16_t saved_decorations_[2] = {0, 0};
};

TEST_F(SheetWindowX, TheWindowIsOpenedWithItsHandlersAndPort) {
  EXPECT_EQ(window_->handlers.paint, sheetwin_handlers.paint);
  EXPECT_EQ(window_->handlers.close, sheetwin_handlers.close);
  EXPECT_NE(window_->port.drawable, 0u);
  EXPECT_EQ(sheetwin_tail(window_)->events.hover_cell[0], -2);
  EXPECT_TRUE(sheetwin_is_shown(window_));
}

// The edit bar is measured in the font its edit line draws in, from the
// window's opening on: a window laid out again keeps its bars where they
// were, though that font (the document's heading font) is not the
// dialog font.
TEST_F(SheetWindowX, TheEditBarKeepsItsPlaceWhenTheWindowIsLaidOutAgain) {
  doc_->heading_font.size = static_cast<int16_t>(ui_default_fonts[UI_FONT_DIALOG].size + 6);
  const WindowRect rect{1500, 1500, 6000, 4500};
  WindowRecord *other = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other, nullptr);
  const SheetLayout &l = sheetwin_tail(other)->layout;
  const int32_t opened = l.button_size;
  const std::vector<int32_t> box(l.reference_box, l.reference_box + 4);
  sheetwin_layout(other, LAYOUT_FULL);
  EXPECT_EQ(l.button_size, opened);
  EXPECT_EQ(std::vector<int32_t>(l.reference_box, l.reference_box + 4), box);
  worksheet_window_forget(other);
}

TEST_F(SheetWindowX, ResizeMoveMaximiseIconifyAndRestoreThroughTheManager) {
  sheetwin_resize(window_, 200, 300);
  EXPECT_TRUE(size_is(300, 200)) << root_box(shell_);
  sheetwin_resize(window_, 10, 20);
  EXPECT_EQ(window_->shell.width, win_min_width());
  EXPECT_EQ(window_->shell.height, win_min_height());
  // The manager may keep a frame wider than the least window; the window
  // takes the size the manager reports.
  EXPECT_TRUE(run_until(
      [&] {
        const Box b = root_box(shell_);
        return b.height == win_min_height() && window_->shell.width == b.width;
      },
      kXWaitMs));
  sheetwin_resize(window_, 200, 300);
  ASSERT_TRUE(size_is(300, 200)) << root_box(shell_) << " " << window_->shell.width;

  ASSERT_NO_FATAL_FAILURE(expect_moves(50, 80));

  const Box before = root_box(shell_);
  sheetwin_set_state(window_, 1);
  EXPECT_TRUE(run_until([&] { return root_box(shell_).width > before.width; }, kXWaitMs));
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return root_box(shell_) == before; }, kXWaitMs))
      << root_box(shell_) << " before " << before;

  sheetwin_set_state(window_, 2);
  EXPECT_TRUE(run_until([&] { return !viewable(shell_); }, kXWaitMs));
  EXPECT_EQ(window_->flags & WIN_ICONIFIED, WIN_ICONIFIED);
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return viewable(shell_); }, kXWaitMs));
  EXPECT_EQ(window_->flags & WIN_ICONIFIED, 0);
}

TEST_F(SheetWindowX, RecordedActionsGiveCommandTextsThatReplayUnrecorded) {
  ASSERT_NO_FATAL_FAILURE(record());
  sheetwin_resize(window_, 250, 350);
  EXPECT_TRUE(size_is(350, 250)) << root_box(shell_);
  EXPECT_EQ(recorded_lines(), std::vector<std::string>{"WINDOW SIZE (" + twips(350, true) + ", " +
                                                       twips(250, false) + ")"});

  recording_editor_clear(editor_);
  ASSERT_NO_FATAL_FAILURE(expect_moves(30, 40));
  EXPECT_EQ(recorded_lines(),
            (std::vector<std::string>{
                "WINDOW MOVE (" + twips(40, true) + ", " + twips(30, false) + ")",
                "WINDOW MOVE (" + twips(100, true) + ", " + twips(70, false) + ")"}));

  recording_editor_clear(editor_);
  sheetwin_set_state(window_, 2);
  EXPECT_TRUE(run_until([&] { return !viewable(shell_); }, kXWaitMs));
  EXPECT_EQ(recorded_lines(), std::vector<std::string>{"WINDOW ICONIFY 0"});
  EXPECT_EQ(pending_error.error_count, 0) << pending_error.last_code;

  recorder_target = nullptr;
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return viewable(shell_); }, kXWaitMs));
}

// A screenshot of the window's drawable.
class Shot {
 public:
  explicit Shot(WindowRecord *window) {
    XSync(xdisplay.display, False);
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(xdisplay.display, window->port.drawable, &root, &x, &y, &width, &height, &border,
                 &depth);
    image_ =
        XGetImage(xdisplay.display, window->port.drawable, 0, 0, width, height, AllPlanes, ZPixmap);
  }
  ~Shot() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  bool taken() const { return image_ != nullptr; }
  bool white(int x, int y) const { return (XGetPixel(image_, x, y) & 0xffffff) == 0xffffff; }
  // Pixels of column x (row y) from `from` to `to` that are not white.
  int inked_down(int x, int from, int to) const {
    int n = 0;
    for (int y = from; y <= to; y++) n += !white(x, y);
    return n;
  }
  uint32_t rgb(int x, int y) const { return XGetPixel(image_, x, y) & 0xffffff; }
  // Non-white pixels of the rectangle.
  int inked(int top, int left, int bottom, int right) const {
    int n = 0;
    for (int y = top; y <= bottom; y++) n += inked_across(y, left, right);
    return n;
  }
  // Rightmost inked column of the rectangle, left - 1 when none.
  int ink_right(int top, int left, int bottom, int right) const {
    for (int x = right; x >= left; x--)
      if (inked_down(x, top, bottom) > 0) return x;
    return left - 1;
  }
  int inked_across(int y, int from, int to) const {
    int n = 0;
    for (int x = from; x <= to; x++) n += !white(x, y);
    return n;
  }

 private:
  XImage *image_ = nullptr;
};

// Types `text` into the cell as the entry line does.
void type_into(WorksheetDocument *document, int row, int column, const char *text) {
  EntryRequest request{};
  request.range.first_row = request.range.last_row = static_cast<int16_t>(row);
  request.range.first_column = request.range.last_column = static_cast<int16_t>(column);
  request.range.first_sheet = request.range.last_sheet = -2;
  request.range.document = document;
  LenString buffer[PSTR_MAX_LEN + 2];
  request.text = c_to_pstr(text, buffer);
  ASSERT_EQ(enter_cell(&request), 1) << text;
  entry_release_held(nullptr);
}

const AxisEntry *entry_of(const SheetAxis &axis, int index) {
  for (int i = 0; i < axis.count; i++)
    if (axis.entries[i].index == index) return &axis.entries[i];
  return nullptr;
}

TEST_F(SheetWindowX, TextsRunOverEmptyNeighboursAndStopAtTheFirstFilledOne) {
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 0, 0, "A left-aligned text running on and on"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 0, 3, "x"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 1, 0, "1"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 2, 0, "\\-"));
  force_update_sheet_windows();
  sheetwin_paint_rect(window_, 0, 0, window_->port.height - 1, window_->port.width - 1);
  const Shot shot(window_);
  ASSERT_TRUE(shot.taken());
  const SheetLayout &layout = sheetwin_tail(window_)->layout;
  const AxisEntry *a = entry_of(layout.columns, 0), *c = entry_of(layout.columns, 2);
  const AxisEntry *row1 = entry_of(layout.rows, 0), *row2 = entry_of(layout.rows, 1),
                  *row3 = entry_of(layout.rows, 2);
  ASSERT_TRUE(a && c && row1 && row2 && row3);
  const int gap = layout.columns.gap;
  auto full = [&](const AxisEntry *row, int x) {
    return shot.inked_down(x, row->first_pixel, row->last_pixel - gap) ==
           row->last_pixel - gap - row->first_pixel + 1;
  };
  // Row 2 has its grid line between A and B; row 1's text runs across it
  // and across C's, and stops at D's.
  EXPECT_TRUE(full(row2, a->last_pixel));
  EXPECT_FALSE(full(row1, a->last_pixel));
  EXPECT_FALSE(full(row1, c->first_pixel - 1 - gap));
  EXPECT_TRUE(full(row1, c->last_pixel));
  // "\-" fills A3 with dashes: ink across most of the cell's middle band.
  int dashes = 0;
  for (int y = row3->first_pixel; y < row3->last_pixel - gap; y++)
    dashes = std::max(dashes, shot.inked_across(y, a->first_pixel, a->last_pixel - gap));
  EXPECT_GT(dashes, (a->last_pixel - a->first_pixel) / 2);
}

// Stores a number or a text with a format index and border marks (bits
// 1 left, 2 right, 4 top, 8 bottom), as the format commands leave them.
void store_with(WorksheetDocument *document, int row, int column, const char *text, uint16_t style,
                uint8_t marks, uint16_t format = 0) {
  CellImage image{};
  image.format = format;
  image.style = style;
  image.marks = marks;
  if (text != nullptr) {
    ASSERT_EQ(store_cell(document, 0, row, column, pstr_temp(text), &image, STORE_TEXT, 0), 1);
  } else {
    image.value.number = 1;
    ASSERT_EQ(store_cell(document, 0, row, column, nullptr, &image, STORE_NUMBER, 0), 1);
  }
}

// A second format: format 0 with a solid yellow fill.
void add_yellow_format(WorksheetDocument *document) {
  ASSERT_EQ(mem_reserve(&document->formats, 2, &document->format_room, FORMAT_TABLE_MAX), 1);
  FormatEntry &yellow = document->formats[1];
  yellow = document->formats[0];
  yellow.font_name = nullptr;
  ASSERT_TRUE(pstr_assign(&yellow.font_name, document->formats[0].font_name));
  yellow.pattern_color = 0x0100ffff;  // red and green, solid
  document->format_count = 2;
}

// Column `column` becomes 36 pixels wide: the runs before it stay.
void narrow_column(WorksheetDocument *document, int column) {
  std::vector<SizeRun> runs;
  int32_t size = 0;
  for (int i = 0; i < document->column_width_count; i++) {
    const SizeRun &run = document->column_widths[i];
    if (run.last < column - 1) runs.push_back(run);
    if (size == 0 && run.last >= column) size = run.size;
  }
  runs.push_back(SizeRun{static_cast<int16_t>(column - 1), size});
  runs.push_back(SizeRun{static_cast<int16_t>(column), 36 * 1440 / screen_dpi_horizontal});
  runs.push_back(SizeRun{0x7fff, size});
  auto *list = static_cast<SizeRun *>(mem_alloc_zero(runs.size() * sizeof(SizeRun)));
  ASSERT_NE(list, nullptr);
  std::copy(runs.begin(), runs.end(), list);
  mem_free_and_null(reinterpret_cast<void **>(&document->column_widths));
  document->column_widths = list;
  document->column_width_count = static_cast<int16_t>(runs.size());
}

// The pixels of cell (row, column) inside its grid bands.
struct CellBox {
  int top, left, bottom, right;
};

CellBox cell_box(WindowRecord *window, int row, int column) {
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  const AxisEntry *r = entry_of(layout.rows, row), *c = entry_of(layout.columns, column);
  if (r == nullptr || c == nullptr) return CellBox{0, 0, -1, -1};
  return CellBox{r->first_pixel, c->first_pixel, r->last_pixel - layout.rows.gap,
                 c->last_pixel - layout.columns.gap};
}

void repaint(WindowRecord *window) {
  force_update_sheet_windows();
  sheetwin_paint_rect(window, 0, 0, window->port.height - 1, window->port.width - 1);
}

TEST_F(SheetWindowX, ValuesAlignShortenFillAndBorder) {
  ASSERT_NO_FATAL_FAILURE(add_yellow_format(doc_));
  ASSERT_NO_FATAL_FAILURE(narrow_column(doc_, 1));
  // C1 right-aligned runs left over empty A1 and B1.
  ASSERT_NO_FATAL_FAILURE(
      store_with(doc_, 0, 2, "A right-aligned text running left", 0, 0, CELL_ALIGN_RIGHT));
  // The same general number in the wide A2 and the narrow B2; an integer
  // too wide for B3; B4 repeats "*".
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 1, 0, "3.14159265"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 1, 1, "3.14159265"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 2, 1, "123456789"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 3, 1, "\\*"));
  // A3 filled; B6:C7 outlined.
  ASSERT_NO_FATAL_FAILURE(store_with(doc_, 2, 0, "", 1, 0));
  const uint8_t outline[2][2] = {{0x05, 0x06}, {0x09, 0x0a}};
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 2; c++)
      ASSERT_NO_FATAL_FAILURE(store_with(doc_, 5 + r, 1 + c, nullptr, 0, outline[r][c]));
  sheetwin_relayout_full(window_);
  repaint(window_);
  const Shot shot(window_);
  ASSERT_TRUE(shot.taken());
  const auto ink = [&](const CellBox &b) { return shot.inked(b.top, b.left, b.bottom, b.right); };

  const CellBox a1 = cell_box(window_, 0, 0), b1 = cell_box(window_, 0, 1);
  const CellBox c1 = cell_box(window_, 0, 2);
  EXPECT_GT(ink(b1), 0) << "runs left into B1";
  EXPECT_GT(ink(a1), 0) << "and on into A1";
  EXPECT_GT(shot.ink_right(c1.top, c1.left, c1.bottom, c1.right), (c1.left + c1.right * 3) / 4)
      << "ends at C1's right";
  // No grid line between the cells the text covers.
  EXPECT_LT(shot.inked_down(b1.right + 1, b1.top, b1.bottom), b1.bottom - b1.top + 1);

  const CellBox a2 = cell_box(window_, 1, 0), b2 = cell_box(window_, 1, 1);
  const CellBox b3 = cell_box(window_, 2, 1), b4 = cell_box(window_, 3, 1);
  const CellBox c2 = cell_box(window_, 1, 2);
  ASSERT_LT(b2.right - b2.left, (a2.right - a2.left) / 2);
  const int shortened = ink(b2);
  EXPECT_GT(shortened, 0) << "the number keeps its leading digits";
  EXPECT_LT(shortened, ink(a2)) << "and loses decimals";
  EXPECT_EQ(ink(c2), 0) << "numbers never run over";
  // Too wide even without decimals: asterisks, the marks a repeated "*"
  // shows in B4 (perhaps shifted).
  EXPECT_GT(ink(b3), 0);
  const auto same_at = [&](int shift) {
    for (int y = b3.top; y <= b3.bottom; y++)
      for (int x = b3.left + 8; x <= b3.right - 8; x++)
        if (shot.white(x, y) != shot.white(x + shift, y + b4.top - b3.top)) return false;
    return true;
  };
  bool matched = false;
  for (int shift = -8; shift <= 8 && !matched; shift++) matched = same_at(shift);
  EXPECT_TRUE(matched);

  const CellBox a3 = cell_box(window_, 2, 0);
  EXPECT_EQ(shot.rgb((a3.left + a3.right) / 2, (a3.top + a3.bottom) / 2), 0xffff00u);
  EXPECT_EQ(shot.rgb(a3.left, a3.top), 0xffff00u);

  // The outline's four sides meet at closed corners.
  const CellBox b6 = cell_box(window_, 5, 1), c7 = cell_box(window_, 6, 2);
  const int top = b6.top - 1, left = b6.left - 1, bottom = c7.bottom + 1, right = c7.right + 1;
  EXPECT_EQ(shot.inked_across(top, left, right), right - left + 1);
  EXPECT_EQ(shot.inked_across(bottom, left, right), right - left + 1);
  EXPECT_EQ(shot.inked_down(left, top, bottom), bottom - top + 1);
  EXPECT_EQ(shot.inked_down(right, top, bottom), bottom - top + 1);
}

TEST_F(SheetWindowX, FrozenTitleRowsStayWhileTheRestScrolls) {
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 0, 0, "Title"));
  for (int r = 1; r < 60; r++)
    ASSERT_NO_FATAL_FAILURE(type_into(doc_, r, 0, std::to_string(r * 11).c_str()));
  WorksheetWindowTail *tail = sheetwin_tail(window_);
  tail->view.title_rows[0] = tail->view.title_rows[1] = 0;
  tail->view.view_flags &= static_cast<uint16_t>(~VIEW_NO_TITLE_ROWS);
  sheetwin_relayout_full(window_);
  repaint(window_);
  const CellBox title = cell_box(window_, 0, 0);
  ASSERT_LE(title.top, title.bottom);
  std::vector<uint32_t> before;
  {
    const Shot shot(window_);
    ASSERT_TRUE(shot.taken());
    for (int y = title.top; y <= title.bottom; y++)
      for (int x = title.left; x <= title.right; x++) before.push_back(shot.rgb(x, y));
  }
  const int first_before = sheetwin_tail(window_)->layout.rows.scroll_index;
  const int16_t index_before = tail->layout.rows.entries[first_before].index;
  sheetwin_scroll_view(window_, MOVE_PAGE_DOWN, 0);
  repaint(window_);
  EXPECT_GT(tail->layout.rows.entries[tail->layout.rows.scroll_index].index, index_before);
  ASSERT_NE(entry_of(tail->layout.rows, 0), nullptr) << "the title row stays laid out";
  const CellBox after = cell_box(window_, 0, 0);
  EXPECT_EQ(after.top, title.top);
  const Shot shot(window_);
  std::vector<uint32_t> now;
  for (int y = title.top; y <= title.bottom; y++)
    for (int x = title.left; x <= title.right; x++) now.push_back(shot.rgb(x, y));
  EXPECT_EQ(now, before) << "the title row looks the same";
  EXPECT_EQ(entry_of(tail->layout.rows, 1), nullptr) << "row 2 scrolled away";
}

TEST_F(SheetWindowX, ThePointerBoxShowsOnlyWithTheFocus) {
  repaint(window_);
  sheetwin_make_current(window_);
  SelectionItem &head = sheetwin_tail(window_)->sel.head;  // A1 selected
  head.kind = SEL_ITEM_CELLS;
  head.first_row = head.last_row = head.first_column = head.last_column = 0;
  const CellBox a1 = cell_box(window_, 0, 0);
  // The pixels of A1 and its bands.
  const auto boxed = [&] {
    const Shot shot(window_);
    std::vector<uint32_t> out;
    for (int y = a1.top - 2; y <= a1.bottom + 2; y++)
      for (int x = a1.left - 2; x <= a1.right + 2; x++) out.push_back(shot.rgb(x, y));
    return out;
  };
  // An opened window shows its pointer's box: taken away as losing the
  // focus takes it.
  window_->flags &= static_cast<uint16_t>(~WIN_FOCUS_MARK);
  pointer_box_show(window_, 0);
  pointer_update(1, 0);
  const std::vector<uint32_t> unfocused = boxed();
  window_->flags |= WIN_FOCUS_MARK;
  pointer_update(1, 0);
  EXPECT_NE(boxed(), unfocused) << "the box is drawn round the pointer's cell";
  window_->flags &= static_cast<uint16_t>(~WIN_FOCUS_MARK);
  pointer_box_show(window_, 0);
  EXPECT_EQ(boxed(), unfocused);
}

// The cell's middle, in pixels of the window's drawable.
void middle(const CellBox &box, int out[2]) {
  out[0] = (box.left + box.right) / 2;
  out[1] = (box.top + box.bottom) / 2;
}

bool head_is(WindowRecord *window, int r1, int r2, int c1, int c2) {
  const SelectionItem &head = sheetwin_tail(window)->sel.head;
  return head.kind == SEL_ITEM_CELLS && head.next == nullptr && head.first_row == r1 &&
         head.last_row == r2 && head.first_column == c1 && head.last_column == c2;
}

TEST_F(SheetWindowX, ADragAndShiftArrowsSelectThroughTheServer) {
  Display *display = xdisplay.display;
  if (!xtest_ready(display)) GTEST_SKIP() << "no XTest";
  repaint(window_);
  const Window drawable = window_->port.drawable;
  int from[2], to[2];
  middle(cell_box(window_, 1, 1), from);
  middle(cell_box(window_, 3, 2), to);
  xtest_drag(display, drawable, from, to, 4, 300);
  EXPECT_TRUE(
      run_until([&] { return head_is(window_, 1, 3, 1, 2) && mouse_button_down == 0; }, kXWaitMs));
  // A click on A1, then three Shift+Down arrows: four rows.
  middle(cell_box(window_, 0, 0), from);
  xtest_click(display, drawable, from[0], from[1], 1, 0, 300);
  ASSERT_TRUE(run_until([&] { return head_is(window_, 0, 0, 0, 0); }, kXWaitMs));
  for (int i = 0; i < 3; i++) ASSERT_TRUE(xtest_key(display, XK_Down, ShiftMask));
  EXPECT_TRUE(run_until([&] { return head_is(window_, 0, 3, 0, 0); }, kXWaitMs));
  key_select_mode = 0;
}

TEST_F(SheetWindowX, ADoubleClickOnTheCornerSelectsTheTitles) {
  Display *display = xdisplay.display;
  if (!xtest_ready(display)) GTEST_SKIP() << "no XTest";
  repaint(window_);
  const SheetLayout &layout = sheetwin_tail(window_)->layout;
  ASSERT_EQ(layout.rows.entries[0].index, -1);
  ASSERT_EQ(layout.columns.entries[0].index, -1);
  const int x = (layout.columns.entries[0].first_pixel + layout.columns.entries[0].last_pixel) / 2;
  const int y = (layout.rows.entries[0].first_pixel + layout.rows.entries[0].last_pixel) / 2;
  xtest_click(display, window_->port.drawable, x, y, 2, 0, 300);
  EXPECT_TRUE(run_until(
      [&] {
        const SelectionItem *item = sel_list_current(window_, 0);
        return item != nullptr && item->kind == SEL_ITEM_TITLES && mouse_button_down == 0;
      },
      kXWaitMs));
}

TEST_F(SheetWindowX, AColumnEdgeDragRecordsItsWidthCommand) {
  Display *display = xdisplay.display;
  if (!xtest_ready(display)) GTEST_SKIP() << "no XTest";
  repaint(window_);
  const PendingExecutors saved = pending_executors;
  static int sized;
  sized = 0;
  pending_executors.sheet_size_command = [](const uint8_t *) {
    sized++;
    return 1;
  };
  record();
  const SheetLayout &layout = sheetwin_tail(window_)->layout;
  const AxisEntry *b = entry_of(layout.columns, 1);
  ASSERT_NE(b, nullptr);
  const int y = (layout.rows.entries[0].first_pixel + layout.rows.entries[0].last_pixel) / 2;
  const int from[2] = {b->last_pixel, y}, to[2] = {b->last_pixel + 30, y};
  xtest_drag(display, window_->port.drawable, from, to, 3, 300);
  EXPECT_TRUE(run_until([&] { return sized == 1 && mouse_button_down == 0; }, kXWaitMs));
  pending_executors = saved;
  // The width, then the selection the release records.
  const std::vector<std::string> lines = recorded_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("SIZE COLUMNS B1 TO ", 0), 0u) << lines[lines.size() - 2];
  EXPECT_EQ(lines.back().rfind("SELECT ", 0), 0u) << lines.back();
}

}  // namespace

// The bar pictures start-up registers, taken off again after a test.
void unregister_bar_pictures() {
  for (const char *name :
       {"eqlsicon", "plusicon", "mnusicon", "staricon", "slshicon", "abslicon", "rjcticon",
        "acpticon", "sumactn",  "funcactn", "linkicon", "navfirst", "navprev",  "navnext",
        "navlast",  "flagicon", "calc0icn", "calc1icn", "calc2icn", "calc3icn", "calcbusy"}) {
    picture_unregister(pstr_temp(name));
    picture_unregister(pstr_temp(std::string(name) + "m"));
  }
}

// Pixels of colour `rgb` in the rectangle {top, left, bottom, right}.
int pixels_of(const Shot &shot, const int32_t r[4], uint32_t rgb) {
  int n = 0;
  for (int y = r[0]; y <= r[2]; y++)
    for (int x = r[1]; x <= r[3]; x++) n += shot.rgb(x, y) == rgb;
  return n;
}

TEST_F(SheetWindowX, TheBarsShowTheirPicturesTabsAndStatus) {
  ASSERT_EQ(tabs_register_pictures(VORLA_BUILD_DATA_DIR "/icons"), 1);
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Second")), 1);
  const int16_t saved_state = doc_->recalc_substate;
  doc_->recalc_substate = -1;
  sheetwin_layout(window_, LAYOUT_FULL);
  sheetwin_paint_rect(window_, 0, 0, window_->port.height - 1, window_->port.width - 1);
  const SheetLayout &l = sheetwin_tail(window_)->layout;
  ASSERT_NE(l.tab_rects, nullptr);
  {
    const Shot shot(window_);
    ASSERT_TRUE(shot.taken());
    // "=" in black through its mask: ink, and the button's face around it.
    int32_t r[4];
    ASSERT_EQ(entrybar_button_rect(window_, 0, r), 1);
    const int area = (r[2] - r[0] + 1) * (r[3] - r[1] + 1);
    const int black = pixels_of(shot, r, 0x000000);
    EXPECT_GT(black, 0);
    EXPECT_LT(black, area / 2);
    // The reject button's cross in its own red.
    ASSERT_EQ(entrybar_button_rect(window_, 6, r), 1);
    EXPECT_GT(pixels_of(shot, r, 0xc00000), 0);
    // The second sheet's name on its tab.
    const int32_t tab[4] = {l.tab_rects[1][0] + 6, l.tab_rects[1][1] + l.tab_scroll + 3,
                            l.tab_rects[1][2] - 8, l.tab_rects[1][3] + l.tab_scroll - 3};
    EXPECT_GT(pixels_of(shot, tab, 0x000000), 0);
    // Nothing in the recalculation box at state -1.
    const int32_t *box = l.status_boxes[1];
    const int32_t inside[4] = {box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1};
    EXPECT_EQ(pixels_of(shot, inside, 0x008000), 0);
  }
  // Progress shows in every shown window's box at once.
  doc_->recalc_substate = 2;
  sheetwin_redraw_tab_bars(2);
  {
    const Shot shot(window_);
    const int32_t *box = l.status_boxes[1];
    EXPECT_GT(pixels_of(shot, box, 0x008000), 0);
  }
  doc_->recalc_substate = saved_state;
  unregister_bar_pictures();
}

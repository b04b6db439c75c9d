// What the sheet charts give the chart window: the host pointer kinds of
// its pointer shapes, the word that says whether selections are shown,
// and redraws of its rectangles in a real worksheet window.
#include <gtest/gtest.h>

#include <vector>

#include "charts/chart_host_hooks.h"
#include "charts/tests/chart_window_fixture.h"
#include "foundation/tests/core_messages_fixture.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/frames/objtrack.h"
#include "objects/object_select.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheet/sheets.h"
#include "sheetwin/relayout.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/event_window.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/window/selection.h"
#include "vt/window/window.h"

namespace {

// Each entry is top, left, bottom, right, in the order of the calls. The list is global, so the
// fixture empties it before each test.
std::vector<std::vector<int32_t>> invalidated;
// Takes the place of the invalidate operation in ChartWindowOnScreenTest: it notes the rectangle,
// marks nothing for repaint and reports 1.
int record_invalidate(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  invalidated.push_back({top, left, bottom, right});
  return 1;
}

// Derives from the selection to read its handlesShown state, and ties it to its window on
// construction so that the handles have somewhere to be drawn.
class Handles : public VtSelection {
 public:
  explicit Handles(VtWindow *owner) { SetWindow(owner); }
  bool Shown() const { return handlesShown != 0; }
};

// Installs the chart's host hooks for each test. The hook table, the cursor kind and the drawing
// flag are globals that the tests change, so all three are saved before the install and put back
// before the base tears down.
class ChartWindowHooksTest : public vt_test::ChartWindowSheetTest {
 protected:
  void SetUp() override {
    ChartWindowSheetTest::SetUp();
    saved_hooks_ = vt_host_hooks;
    saved_kind_ = current_cursor_kind;
    saved_visibility_ = object_drawing_flag;
    chart_install_host_hooks();
    invalidated.clear();
  }
  void TearDown() override {
    object_drawing_flag = saved_visibility_;
    set_cursor_kind(saved_kind_);
    vt_host_hooks = saved_hooks_;
    ChartWindowSheetTest::TearDown();
  }

 private:
  VtHostHooks saved_hooks_{};
  int saved_kind_ = 0;
  int16_t saved_visibility_ = 0;
};

// The library's texts are the commands file's core messages; a number
// without one leaves the text as it was.
TEST_F(ChartWindowHooksTest, LibraryTextsAreCoreMessages) {
  const CoreMessages messages({{1626, "%"}, {3101, "Chart Title"}});
  EXPECT_EQ(vt_host_hooks.chart_glue_core_message, &chart_glue_core_message);
  VtString text;
  ASSERT_EQ(text.SetText("kept"), VT_OK);
  const struct {
    int number;
    const char *text;
  } cases[] = {{3101, "Chart Title"}, {3102, "Chart Title"}, {1626, "%"}, {-1, "%"}};
  // One string runs through all the rows, so a missing number shows the text of the row before:
  // 3102 keeps "Chart Title" and -1 keeps "%". The load still answers VT_OK for them.
  for (const auto &c : cases) {
    EXPECT_EQ(text.LoadMessage(c.number, 0), VT_OK) << c.number;
    EXPECT_STREQ(text.GetText(), c.text) << c.number;
  }
}

TEST_F(ChartWindowHooksTest, PointerShapesShowTheirHostKinds) {
  VtWindow window;
  set_cursor_kind(CURSOR_HAND);
  window.SetPointerShape(20);  // above 15: the crosshair, shape 2
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  window.SetPointerShape(14);  // no host kind: left as it is
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  window.SetPointerShape(-1);
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  // Each row is a pointer shape and the host cursor kind it must set. The last row leaves kind 9
  // current, which the save below relies on.
  const int table[][2] = {{0, 0}, {1, 2}, {4, 13}, {7, 17}, {12, 21}, {15, 9}};
  for (const auto &row : table) {
    window.SetPointerShape(row[0]);
    EXPECT_EQ(current_cursor_kind, row[1]) << row[0];
  }
  // What is saved is the host kind, 9, and not the shape number 15. Shape 1 then changes the kind
  // to 2, so that the restore has something to undo.
  EXPECT_EQ(window.SavePointerShape(), 9);
  window.SetPointerShape(1);
  window.RestorePointerShape();
  EXPECT_EQ(current_cursor_kind, 9);
}

TEST_F(ChartWindowHooksTest, SelectionsShowWhileTheObjectsShowTheirHandles) {
  VtWindow window;
  EXPECT_NE(window.SelectionsVisible(), 0) << "the sheet starts with its handles shown";
  object_drawing_flag = 0;
  EXPECT_EQ(window.SelectionsVisible(), 0);
  object_drawing_flag = 2;
  // The hook passes on the flag's own value, so 2 comes back as 2 and is not reduced to 1.
  EXPECT_EQ(window.SelectionsVisible(), 2);
}

TEST_F(ChartWindowHooksTest, WithoutACurrentWindowThereIsNothingToShow) {
  sheetwin_make_current(nullptr);
  EXPECT_EQ(vt_host_hooks.current_window_document(), nullptr);
  EXPECT_EQ(vt_host_hooks.current_window_objects(), nullptr);
  // Filled with 7 so that the zeros checked below must have been written by the failing call. The
  // four values OR to 0 only if each of them is 0.
  int32_t range[4] = {7, 7, 7, 7};
  EXPECT_FALSE(vt_host_hooks.current_window_visible_range(range));
  EXPECT_EQ(range[0] | range[1] | range[2] | range[3], 0);
}

// Adds a real window whose sheet view hosts window_, with its port current and invalidations
// recorded. The update table is a copy with one entry replaced, so the other operations work as
// before.
class ChartWindowOnScreenTest : public ChartWindowHooksTest {
 protected:
  void SetUp() override {
    ChartWindowHooksTest::SetUp();
    saved_port_ = current_port;
    host_ = open_window();
    // The skip leaves SetUp before the update table is saved. saved_update_ then stays null, and
    // TearDown, which still runs, uses that to leave update_ops alone.
    if (host_ == nullptr) GTEST_SKIP() << "no X server";
    device_set_port(host_);
    saved_update_ = update_ops;
    recording_ = *update_ops;
    recording_.invalidate = record_invalidate;
    update_ops = &recording_;
    window_.SetHostView(view_of(host_));
  }
  void TearDown() override {
    if (saved_update_ != nullptr) update_ops = saved_update_;
    // The host window goes with the base's teardown: its port goes first.
    if (host_ != nullptr) dev_ops->set_port(saved_port_);
    ChartWindowHooksTest::TearDown();
  }

  WindowRecord *host_ = nullptr;
  VtWindow window_;

 private:
  UpdateRegionOps *saved_update_ = nullptr;
  UpdateRegionOps recording_{};
  Port *saved_port_ = nullptr;
};

// The repaint takes in the object's handles, which reach HANDLE_HALF
// past the chart's frame, but never more than the pane.
TEST_F(ChartWindowOnScreenTest, ARectangleAndItsHandlesAreRedrawnAtTheOriginClippedToThePane) {
  window_.SetOriginAndExtent(VtPoint2i(10, 5), VtPoint2i(20, 10));
  window_.InvalidateAll();
  ASSERT_EQ(invalidated.size(), 1u);
  constexpr int32_t h = HANDLE_HALF;
  // Points are x then y, but the recorded rectangle starts with top. Origin (10, 5) and extent
  // (20, 10) give top 5, left 10, bottom 15 and right 30, each moved outwards by h.
  EXPECT_EQ(invalidated[0], (std::vector<int32_t>{5 - h, 10 - h, 15 + h, 30 + h}));
  int32_t pane[4];
  win_content_rect(host_, pane);
  // An extent far beyond the pane clips only the bottom and right; the top and left still follow
  // from the origin.
  window_.SetExtent(VtPoint2i(100000, 100000));
  window_.InvalidateAll();
  ASSERT_EQ(invalidated.size(), 2u);
  EXPECT_EQ(invalidated[1], (std::vector<int32_t>{5 - h, 10 - h, pane[2], pane[3]}));
  // With the origin on the pane's top left corner, the handles above and to the left are cut off,
  // while those below and to the right still count.
  window_.SetOriginAndExtent(VtPoint2i(pane[1], pane[0]), VtPoint2i(20, 10));
  window_.InvalidateAll();
  ASSERT_EQ(invalidated.size(), 3u);
  EXPECT_EQ(invalidated[2],
            (std::vector<int32_t>{pane[0], pane[1], pane[0] + 10 + h, pane[1] + 20 + h}));
}

TEST_F(ChartWindowOnScreenTest, NothingIsRedrawnElsewhereOrWhileTheDocumentCloses) {
  window_.SetExtent(VtPoint2i(20, 10));
  // The host's port is still current here, so only the closing phase can hold the redraw back. The
  // phase returns to idle before the port is taken away, to test that condition by itself.
  doc_->recalc_phase = RECALC_CLOSING;
  window_.InvalidateAll();
  doc_->recalc_phase = RECALC_IDLE;
  device_set_port(nullptr);  // another port is current
  window_.InvalidateAll();
  EXPECT_TRUE(invalidated.empty());
  window_.SetHostView(nullptr);
  window_.InvalidateAll();
  EXPECT_TRUE(invalidated.empty());
}

TEST_F(ChartWindowOnScreenTest, HandlesAreErasedInTheHostWindowAndThePortComesBack) {
  // The host's port is deliberately not current, so erasing the handles has to switch to it.
  // Whatever port is current after this call is the one that must come back.
  device_set_port(nullptr);
  Port *before = current_port;
  Handles s(&window_);
  s.ShowHandles();
  s.HideHandles();
  EXPECT_FALSE(s.Shown());
  EXPECT_EQ(current_port, before);
}

TEST_F(ChartWindowOnScreenTest, TheCurrentWindowGivesItsDocumentAndItsShownSheetsObjects) {
  ASSERT_EQ(current_sheet_window, host_);
  EXPECT_EQ(vt_host_hooks.current_window_document(), doc_);
  WorksheetWindowTail *tail = sheetwin_tail(host_);
  ASSERT_NE(tail, nullptr);
  ASSERT_EQ(tail->shown_sheet, doc_->current_sheet);
  // The shown sheet is current: the document holds its objects; another
  // shown sheet holds its own in its record.
  DrawObject current{}, other{};
  // The document is about to point at two local objects, so its own pointers are kept. From here
  // on the checks are EXPECT and not ASSERT, so that a failure still reaches the lines that put
  // them back.
  DrawObject *const saved_current = doc_->objects;
  const int other_id = sheet_at_position(doc_, 1);
  ASSERT_GE(other_id, 0);
  DrawObject *const saved_other = doc_->sheets[1].objects;
  doc_->objects = &current;
  doc_->sheets[1].objects = &other;
  EXPECT_EQ(vt_host_hooks.current_window_objects(), &current);
  const int16_t shown = tail->shown_sheet;
  tail->shown_sheet = static_cast<int16_t>(other_id);
  EXPECT_EQ(vt_host_hooks.current_window_objects(), &other);
  tail->shown_sheet = shown;
  doc_->objects = saved_current;
  doc_->sheets[1].objects = saved_other;
}

TEST_F(ChartWindowOnScreenTest, TheVisibleRangeIsTheRowsAndColumnsLaidOut) {
  sheetwin_relayout_full(host_);
  // Starts at -5 so that the zeros expected for the first row and column must come from the call.
  // The order is first row, first column, last row, last column.
  int32_t range[4] = {-5, -5, -5, -5};
  ASSERT_TRUE(vt_host_hooks.current_window_visible_range(range));
  const WorksheetWindowTail *tail = sheetwin_tail(host_);
  const SheetAxis &rows = tail->layout.rows;
  const SheetAxis &columns = tail->layout.columns;
  // A new window shows the sheet from A1 (the headings are no row or
  // column) to its last laid-out cell.
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 0);
  EXPECT_EQ(range[2], rows.entries[rows.count - 1].index);
  EXPECT_EQ(range[3], columns.entries[columns.count - 1].index);
}

}  // namespace

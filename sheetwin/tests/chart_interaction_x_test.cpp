// A chart object in a worksheet window on a real X server with mwm: the
// up arrow typed through XTest, with the second of three series selected
// by the select statement, moves that series to the front; a double-click
// on its legend selects the legend and picks the legend's script; two
// clicks on a bar select its data point, described by its point and
// series; a drag with Control on a 3D plot turns it, and the recorder
// writes the view it ends with; a point label dragged with the mouse
// stays where it was dropped.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.

#include <algorithm>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "charts/chart_interaction.h"
#include "charts/chart_object.h"
#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "objects/frames/objtrack.h"
#include "objects/object_items.h"
#include "objects/object_templates.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/pointer.h"
#include "sheetwin/select_record.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_window_x_session.h"
#include "sheetwin/worksheet_window.h"
#include "shell/dialog_window.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"
#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/selection_item.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/series.h"

namespace {

constexpr int kWaitMs = 5000;

class ChartInteractionX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    const SheetWindowX11 x = sheet_window_x_start();
    if (x == SheetWindowX11::NO_SERVER) GTEST_SKIP() << "no X server";
    ASSERT_EQ(x, SheetWindowX11::READY) << "mwm did not come up";
    ASSERT_TRUE(xtest_ready(xdisplay.display)) << "no XTest";
    pending_error = PendingError{};
    init_object_templates(object_defaults_standard());
    chart_glue_init();
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    const WindowRect rect{1500, 1500, 12000, 6000};  // 800 x 400 at (100, 100)
    window_ = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(run_until([this] { return sheetwin_is_shown(window_); }, kWaitMs));
  }

  void TearDown() override {
    if (xdisplay.display != nullptr)
      xtest_move(xdisplay.display, DefaultRootWindow(xdisplay.display), 0, 0);
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    x_drain(kWaitMs);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = PendingError{};
  }

  // Numbers in B2:D5 charted as three series, the chart over B7:F16 and
  // shown; its object.
  DrawObject *make_chart() {
    sheetwin_make_current(window_);
    if (run_script_text_ex("PUT 10 INTO B2..D5", 1) != 1) return nullptr;
    const GridRangeRecord range{1, 4, 1, 3, doc_->current_sheet};
    const int16_t anchor[4] = {6, 15, 1, 5};
    const uint8_t fractions[4] = {0, 0, 0, 0};
    sheetwin_make_current(window_);
    if (chart_glue_create(range, anchor, fractions) != -1) return nullptr;
    doc_rebuild_object_items(doc_);
    win_invalidate_all(window_);
    const bool shown =
        run_until([this] { return sheetwin_tail(window_)->object_items != nullptr; }, kWaitMs);
    x_drain(kWaitMs);
    return shown ? doc_->objects : nullptr;
  }

  static std::vector<int> positions(VtChart *chart) {
    std::vector<int> out;
    VtArray *all = chart->GetSeriesArray();
    for (int i = 0; i < all->GetSize(); i++)
      out.push_back(static_cast<VtSeries *>(all->GetAt(i))->GetPosition());
    return out;
  }

  // The first point of the chart (window pixels, from its middle row
  // down, every few pixels: each pick draws the chart) where `wanted`
  // holds of the item a press would pick; {-1, -1} for none.
  template <typename Wanted>
  static VtPoint2i find_item(VtChart *chart, Wanted wanted) {
    const VtPoint2i extent = chart->GetExtent();
    for (int y = extent.y / 2; y < extent.y; y += 6) {
      for (int x = 4; x < extent.x; x += 3) {
        ChartItemId id;
        if (chart->GetItemAt(VtPoint2i(x, y), &id) == VT_OK && wanted(id))
          return chart->GetOrigin() + VtPoint2i(x, y);
      }
    }
    return VtPoint2i(-1, -1);
  }

  // The middles of the bars of series `index` (from 0) along the row
  // below the chart's middle, every second pixel, left to right (window
  // pixels): with the points along X, bar n is point n.
  static std::vector<VtPoint2i> bars_of(VtChart *chart, int index) {
    const VtPoint2i extent = chart->GetExtent();
    const int y = extent.y / 2 + 10;
    std::vector<VtPoint2i> middles;
    int start = -1;
    for (int x = 0; x <= extent.x; x += 2) {
      ChartItemId id;
      const bool on = x < extent.x && chart->GetItemAt(VtPoint2i(x, y), &id) == VT_OK &&
                      id.kind == VT_ITEM_SERIES && id.index[0] == index;
      if (on && start < 0) start = x;
      if (!on && start >= 0) {
        middles.push_back(chart->GetOrigin() + VtPoint2i((start + x - 2) / 2, y));
        start = -1;
      }
    }
    return middles;
  }

  // The chart selected alone, as a statement selects it.
  void select_chart(const DrawObject *object, const char *part = "") {
    sheetwin_make_current(window_);
    const std::string select = "SELECT OBJECTS " + std::to_string(object->id) + " " + part;
    ASSERT_EQ(run_script_text_ex(select.c_str(), 1), 1) << select;
  }

  // The middle of the outline a point label was last drawn in, in the
  // chart's window pixels.
  static VtPoint2i label_middle(VtSeries *series, int point) {
    const VtPath2i &outline = series->GetPointLabelBlock(point).GetOutline();
    if (outline.GetCount() < 3) return VtPoint2i(-1, -1);
    const VtPoint2f a = outline.GetPoint(0), c = outline.GetPoint(2);
    return VtPoint2iFromFloat(VtPoint2f((a.x + c.x) / 2, (a.y + c.y) / 2));
  }

  // A click at the middle of cell (row, column) of the window.
  void click_cell(int row, int column) {
    const int x = sheetwin_col_to_x(column, 128, 0), y = sheetwin_row_to_y(row, 128, 0);
    xtest_click(xdisplay.display, window_->port.drawable, x, y, 1, 0, 300);
  }

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;
};

TEST_F(ChartInteractionX, TheUpArrowMovesTheSelectedSeriesToTheFront) {
  DrawObject *object = make_chart();
  ASSERT_NE(object, nullptr);
  VtChart *chart = chart_glue_chart(object);
  ASSERT_EQ(chart->GetSeriesArray()->GetCount(), 3);
  ASSERT_EQ(positions(chart), (std::vector<int>{0, 1, 2}));
  // The window takes the keys after a click on A1.
  click_cell(0, 0);
  ASSERT_TRUE(run_until(
      [this] {
        return sheetwin_tail(window_)->sel.head.kind == SEL_ITEM_CELLS && mouse_button_down == 0;
      },
      kWaitMs));
  x_drain(kWaitMs);
  sheetwin_make_current(window_);
  const std::string select = "SELECT OBJECTS " + std::to_string(object->id) + " SERIES 2";
  ASSERT_EQ(run_script_text_ex(select.c_str(), 1), 1);
  ASSERT_EQ(sheetwin_tail(window_)->sel.head.object, object);
  ASSERT_EQ(sheetwin_tail(window_)->sel.head.kind, SEL_ITEM_OBJECT);
  ASSERT_EQ(chart_glue_selected_item_kind(chart), 4) << "a series, in the sheet's kinds";
  ASSERT_TRUE(xtest_key(xdisplay.display, XK_Up));
  EXPECT_TRUE(run_until([&] { return positions(chart) == std::vector<int>{1, 0, 2}; }, kWaitMs));
  EXPECT_EQ(sheetwin_tail(window_)->sel.head.object, object) << "the chart stays selected";
}

// A double-click on the legend selects it inside the chart, whose
// double-click script is then the legend's, message 813.
TEST_F(ChartInteractionX, ADoubleClickOnTheLegendRunsTheLegendsScript) {
  DrawObject *object = make_chart();
  ASSERT_NE(object, nullptr);
  VtChart *chart = chart_glue_chart(object);
  // The legend's pixel, found by picking across the chart's window.
  VtPoint2i legend(-1, -1);
  const VtPoint2i extent = chart->GetExtent();
  // The legend stands at the right: the scan starts there, a few pixels
  // apart (each pick draws the chart).
  for (int x = extent.x - 4; x > 0 && legend.x < 0; x -= 8) {
    for (int y = 4; y < extent.y && legend.x < 0; y += 8) {
      ChartItemId id;
      if (chart->GetItemAt(VtPoint2i(x, y), &id) == VT_OK && id.kind == VT_ITEM_LEGEND)
        legend = VtPoint2i(x, y);
    }
  }
  ASSERT_GE(legend.x, 0) << "the chart shows a legend";
  const VtPoint2i at = legend + chart->GetOrigin();
  xtest_click(xdisplay.display, window_->port.drawable, at.x, at.y, 2, 0, 300);
  EXPECT_TRUE(run_until(
      [&] {
        ChartItemId id;
        return mouse_button_down == 0 && chart->GetSelectedItem(&id) == VT_OK &&
               id.kind == VT_ITEM_LEGEND;
      },
      kWaitMs));
  EXPECT_EQ(chart_glue_item_script_message(chart), 813);
}

// In layout editing a point label dragged with the mouse through the
// chart's window keeps the offset it was dropped at, and the chart drawn
// again shows it there.
TEST_F(ChartInteractionX, ADraggedPointLabelStaysWhereItWasDropped) {
  DrawObject *object = make_chart();
  ASSERT_NE(object, nullptr);
  VtChart *chart = chart_glue_chart(object);
  auto *series = static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0));
  // In the middle of each bar, well inside the plot the drag stays in.
  ASSERT_EQ(series->SetPointLabelLocation(-1, 3), VT_OK);
  chart->SetLayoutEditing(-1);
  win_invalidate_all(window_);
  x_drain(kWaitMs);
  const int point = 1;
  const VtPoint2i label = label_middle(series, point);
  ChartItemId id;
  ASSERT_EQ(chart->GetItemAt(label, &id), VT_OK);
  ASSERT_EQ(id.kind, VT_ITEM_POINT_LABEL) << "the label drawn at " << label.x << ", " << label.y;
  ASSERT_EQ(id.index[1], point);
  const VtPoint2i by(12, 10);  // right and down, inside the plot
  const VtPoint2i origin = chart->GetOrigin();
  const int from[2] = {origin.x + label.x, origin.y + label.y};
  const int to[2] = {from[0] + by.x, from[1] + by.y};
  xtest_drag(xdisplay.display, window_->port.drawable, from, to, 4, 300);
  ASSERT_TRUE(run_until(
      [&] { return mouse_button_down == 0 && series->GetPointLabelOffset(point) != VtPoint2i(); },
      kWaitMs));
  const VtPoint2i moved = series->GetPointLabelOffset(point);
  win_invalidate_all(window_);
  x_drain(kWaitMs);
  EXPECT_EQ(series->GetPointLabelOffset(point), moved);
  const VtPoint2i now = label_middle(series, point);
  EXPECT_NEAR(now.x, label.x + by.x, 1);
  EXPECT_NEAR(now.y, label.y + by.y, 1);
  ASSERT_EQ(chart->GetItemAt(now, &id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_POINT_LABEL);
  EXPECT_EQ(id.index[1], point);
}

}  // namespace

namespace {

// Two clicks apart on the fourth bar of the second series: the first
// selects the series, the second its point, which the recorded selection
// names by point and series.
TEST_F(ChartInteractionX, APointPressedIsDescribedByItsPointAndSeries) {
  DrawObject *object = make_chart();
  ASSERT_NE(object, nullptr);
  VtChart *chart = chart_glue_chart(object);
  const std::vector<VtPoint2i> bars = bars_of(chart, 1);
  // The series' legend key follows its four bars.
  ASSERT_GE(bars.size(), 4u) << "four bars of the second series";
  const VtPoint2i at = bars[3];
  click_cell(0, 0);
  ASSERT_TRUE(run_until([&] { return chart->GetSelectionCount() == 0; }, kWaitMs))
      << "moving the cell pointer clears the chart's items";
  for (int i = 0; i < 2; i++) {
    xtest_click(xdisplay.display, window_->port.drawable, at.x, at.y, 1, 0, 600);
    ASSERT_TRUE(run_until([] { return mouse_button_down == 0; }, kWaitMs));
    x_drain(kWaitMs);
  }
  ChartItemId id;
  ASSERT_TRUE(run_until(
      [&] { return chart->GetSelectedItem(&id) == VT_OK && id.kind == VT_ITEM_POINT; }, kWaitMs));
  EXPECT_STREQ(chart_glue_selection_text(chart, 0), "Point 4 of series 2");
  char recorded[SELECT_RECORD_SIZE];
  ASSERT_EQ(select_record_text(window_, recorded, sizeof recorded), 1);
  EXPECT_NE(std::string(recorded).find("OBJECT " + std::to_string(object->id) +
                                       " PART \"Point 4 of series 2\""),
            std::string::npos)
      << recorded;
}

// A drag with Control held from the plot of a 3D bar chart turns the
// plot. The recorder writes the chart's selection, then the rotation and
// elevation it ends with in whole degrees; run again with cells
// selected, those lines turn the chart back to that view.
TEST_F(ChartInteractionX, AControlDragTurnsA3dPlotAndIsRecordedToReplay) {
  DrawObject *object = make_chart();
  ASSERT_NE(object, nullptr);
  VtChart *chart = chart_glue_chart(object);
  select_chart(object);
  ASSERT_EQ(run_script_text_ex("CHART TYPE BAR3D", 1), 1);
  x_drain(kWaitMs);
  const VtPoint2i at =
      find_item(chart, [](const ChartItemId &id) { return id.kind == VT_ITEM_PLOT; });
  ASSERT_GE(at.x, 0) << "no plot to press";
  click_cell(0, 0);
  ASSERT_TRUE(run_until([] { return mouse_button_down == 0; }, kWaitMs));
  x_drain(kWaitMs);
  const float rotation = chart->GetRotation();
  const int16_t saved_mode = product_record.mode_word;
  product_record.mode_word = 1;
  WindowRecord *editor = recording_editor_open();
  ASSERT_NE(editor, nullptr);
  recorder_set_window(1, editor);
  const int from[2] = {at.x, at.y}, to[2] = {at.x + 80, at.y};
  xtest_drag(xdisplay.display, window_->port.drawable, from, to, 8, 600, ControlMask);
  const bool turned = run_until(
      [&] { return mouse_button_down == 0 && chart->GetRotation() != rotation; }, kWaitMs);
  x_drain(kWaitMs);
  const std::vector<std::string> lines = recording_editor_lines(editor);
  recording_editor_close(editor);
  product_record.mode_word = saved_mode;
  ASSERT_TRUE(turned) << "the rotation stayed " << rotation;
  EXPECT_NE(objtrack()->state, TRACK_CHART) << "the release ends chart tracking";
  const int turned_to = static_cast<int>(chart->GetRotation());
  const int raised_to = static_cast<int>(chart->GetElevation());
  const std::string view = "ATTRIBUTE VIEW ROTATION " + std::to_string(turned_to);
  const auto found = std::find(lines.begin(), lines.end(), view);
  ASSERT_NE(found, lines.end()) << view;
  ASSERT_NE(found, lines.begin()) << "the chart's selection comes first";
  EXPECT_NE(found[-1].find("OBJECT " + std::to_string(object->id) + " PART"), std::string::npos)
      << found[-1];
  ASSERT_NE(found + 1, lines.end());
  EXPECT_EQ(found[1], "ATTRIBUTE VIEW ELEVATION " + std::to_string(raised_to));

  click_cell(0, 0);
  ASSERT_TRUE(run_until([] { return mouse_button_down == 0; }, kWaitMs));
  chart->SetRotation(30);
  chart->SetElevation(10);
  sheetwin_make_current(window_);
  for (const std::string &line : lines) ASSERT_EQ(run_script_text_ex(line.c_str(), 1), 1) << line;
  EXPECT_EQ(static_cast<int>(chart->GetRotation()), turned_to);
  EXPECT_EQ(static_cast<int>(chart->GetElevation()), raised_to);
}

}  // namespace

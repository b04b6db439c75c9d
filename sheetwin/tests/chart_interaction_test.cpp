// A chart object in the worksheet window edited in place: the movement
// codes reorder its selected series, its selections are described for
// the recorded selection, a double-click picks the script of the item
// selected, an interactive view change is recorded in whole degrees,
// layout editing is switched for the selected charts, and a press on it
// sets the sheet's tracking state.
#include "charts/chart_interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/chart_device.h"
#include "charts/chart_host_hooks.h"
#include "charts/chart_select.h"
#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "objects/frames/objtrack.h"
#include "objects/object_items.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/drawing_flag.h"
#include "sheetwin/keys.h"
#include "sheetwin/select_record.h"
#include "sheetwin/tests/chart_object_fixture.h"
#include "testsupport/recording_device.h"
#include "testsupport/recording_editor.h"
#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_section.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/selection_item.h"
#include "vt/plot/series.h"

namespace {

class ChartInteractionTest : public ChartSheetTest {
 protected:
  void SetUp() override {
    ChartSheetTest::SetUp();
    fill_table("Sales");
    object_ = create(1, 5, 1, 4);
    ASSERT_NE(object_, nullptr);
    chart_ = chart_glue_chart(object_);
    ASSERT_NE(chart_, nullptr);
    saved_tracking_ = objtrack()->state;
    saved_handles_ = object_drawing_flag;
  }
  void TearDown() override {
    objtrack()->state = saved_tracking_;
    object_drawing_flag = saved_handles_;
    ChartSheetTest::TearDown();
  }

  int run(const std::string &chart_part) {
    pending_error = PendingError{};
    const std::string statement =
        "SELECT OBJECTS " + std::to_string(object_->id) + " " + chart_part;
    return run_script_text_ex(statement.c_str(), 1);
  }

  // The positions of the chart's series, in the order of its series.
  std::vector<int> positions() const {
    std::vector<int> out;
    VtArray *all = chart_->GetSeriesArray();
    for (int i = 0; i < all->GetSize(); i++)
      out.push_back(static_cast<VtSeries *>(all->GetAt(i))->GetPosition());
    return out;
  }
  void set_positions(const std::vector<int> &p) {
    VtArray *all = chart_->GetSeriesArray();
    for (int i = 0; i < all->GetSize(); i++)
      static_cast<VtSeries *>(all->GetAt(i))->SetPosition(p[static_cast<size_t>(i)]);
  }

  // The first point of the current worksheet window, along the chart's
  // middle row from its middle to the right, where the chart reports an
  // item of `kind`; {-1, -1} when there is none.
  VtPoint2i find_kind(int kind) {
    const VtPoint2i origin = chart_->GetOrigin();
    const VtPoint2i extent = chart_->GetExtent();
    for (int x = extent.x / 2; x < extent.x; x += 4) {
      const VtPoint2i at = origin + VtPoint2i(x, extent.y / 2 + 8);
      if (chart_glue_item_kind_at_point(chart_, at, 2) == kind) return at;
    }
    return VtPoint2i(-1, -1);
  }

  // A handle of the data point under a press on a series: a press on a
  // series selects the series, the next its point, whose handles then
  // show while the window shows its selections. {-1, -1} when none shows.
  VtPoint2i point_handle() {
    const VtPoint2i at = find_kind(VT_ITEM_SERIES);
    if (at.x == -1) return at;
    object_drawing_flag = 1;
    for (int i = 0; i < 2; i++) {
      chart_glue_mouse_press(chart_, at.y, at.x, TRACK_BUTTON_1);
      chart_glue_mouse_release(chart_, at.y, at.x, TRACK_BUTTON_1);
    }
    auto *point = dynamic_cast<VtChDataPointSelection *>(chart_->GetSelectionAt(0));
    if (point == nullptr) return VtPoint2i(-1, -1);
    point->ShowHandles();
    const VtPath2i &handles = point->GetHandlePoints();
    if (handles.GetCount() == 0) return VtPoint2i(-1, -1);
    const VtPoint2f h = handles.At(0);
    return chart_->GetOrigin() + VtPoint2i(static_cast<int>(h.x), static_cast<int>(h.y));
  }

  // The recorder writing into a script editor of its own.
  WindowRecord *start_recording() {
    saved_mode_ = product_record.mode_word;
    product_record.mode_word = 1;
    WindowRecord *editor = recording_editor_open();
    if (editor != nullptr) recorder_set_window(1, editor);
    return editor;
  }
  void stop_recording(WindowRecord *editor) {
    recording_editor_close(editor);
    product_record.mode_word = saved_mode_;
  }

  static bool drew_text(const std::string &text) {
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 23 && call.text == text) return true;
    return false;
  }

  DrawObject *object_ = nullptr;
  VtChart *chart_ = nullptr;
  int32_t saved_tracking_ = 0;
  int16_t saved_handles_ = 0;
  int16_t saved_mode_ = 0;
};

TEST_F(ChartInteractionTest, MovementCodesMoveTheSelectedSeries) {
  const struct {
    const char *series;  // the series clause that selects one
    int code;
    std::vector<int> after;
  } cases[] = {
      // Position 0 moved up or left goes to the end, the last one down or
      // right to the front.
      {"SERIES 2", 1, {1, 0, 2}}, {"SERIES 2", 2, {1, 0, 2}},  {"SERIES 1", 1, {2, 0, 1}},
      {"SERIES 1", 2, {2, 0, 1}}, {"SERIES 2", 3, {0, 2, 1}},  {"SERIES 3", 4, {1, 2, 0}},
      {"SERIES 3", 9, {1, 2, 0}}, {"SERIES 1", 10, {2, 0, 1}}, {"SERIES 2", 10, {0, 2, 1}},
  };
  for (const auto &c : cases) {
    set_positions({0, 1, 2});
    ASSERT_EQ(run(c.series), 1) << c.series;
    EXPECT_EQ(chart_glue_scroll_command(chart_, c.code, 0), -1) << c.series << " " << c.code;
    EXPECT_EQ(positions(), c.after) << c.series << " code " << c.code;
  }
}

// The worksheet window's movement keys reach the chart selected first.
TEST_F(ChartInteractionTest, TheWindowsMovementKeysReachTheSelectedChart) {
  set_positions({0, 1, 2});
  ASSERT_EQ(run("SERIES 2"), 1);
  sheetwin_scroll_command(window_, 1, 0);
  EXPECT_EQ(positions(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(tail_->sel.head.object, object_) << "the chart stays selected";
}

TEST_F(ChartInteractionTest, CodesTheChartDoesNotTakeReachTheWorksheet) {
  set_positions({0, 1, 2});
  ASSERT_EQ(run("SERIES 2"), 1);
  for (int code : {5, 6, 7, 8, 11, 12, 13, 0, -1})
    EXPECT_EQ(chart_glue_scroll_command(chart_, code, 0), 0) << code;
  ASSERT_EQ(run("LEGEND"), 1);
  EXPECT_EQ(chart_glue_scroll_command(chart_, 1, 0), 0) << "no series selected";
  EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(chart_glue_scroll_command(chart_, 18, 0), -1);
  EXPECT_EQ(chart_glue_scroll_command(chart_, 17, 0), -1);
  EXPECT_EQ(chart_glue_scroll_command(nullptr, 1, 0), 0);
}

TEST_F(ChartInteractionTest, AChartOfOneSeriesLeavesTheCodesToTheWorksheet) {
  VtChart *single = chart_glue_chart(create(1, 5, 1, 2));
  ASSERT_NE(single, nullptr);
  ASSERT_EQ(single->GetSeriesArray()->GetCount(), 1);
  const uint8_t clause[] = {4, 1};
  chart_glue_select_items(clause, single, 0);
  for (int code : {1, 2, 3, 4, 9, 10}) EXPECT_EQ(chart_glue_scroll_command(single, code, 0), 0);
}

TEST_F(ChartInteractionTest, SelectionsAreDescribedByTheirMessages) {
  const struct {
    const char *part;
    const char *text;
  } cases[] = {
      {"CHART", ""},
      {"TITLE", "Title"},
      {"LEGEND", "Legend"},
      {"PLOT", "Plot"},
      {"SERIES 3", "Series 3"},
      {"DATA 4 OF 2", "Point 4 of series 2"},
      {"LABEL 2 OF 1", "Label of point 2 of series 1"},
      {"AXES 1", "Axis 1"},
      {"AXES 3 TITLES", "Title of axis 3"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run(c.part), 1) << c.part;
    EXPECT_STREQ(chart_glue_selection_text(chart_, 0), c.text) << c.part;
  }
  EXPECT_STREQ(chart_glue_selection_text(chart_, 5), "");
  EXPECT_STREQ(chart_glue_selection_text(nullptr, 0), "");
}

TEST_F(ChartInteractionTest, ADoubleClickRunsTheScriptOfTheItemSelected) {
  const struct {
    const char *part;
    int message;
  } cases[] = {
      {"CHART", 810},         {"TITLE", 811},        {"FOOTNOTE", 812}, {"LEGEND", 813},
      {"SERIES 1", 814},      {"DATA 1 OF 1", 814},  {"PLOT", 815},     {"AXES 1", 816},
      {"AXES 1 TITLES", 817}, {"LABEL 1 OF 1", 824},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run(c.part), 1) << c.part;
    EXPECT_EQ(chart_glue_item_script_message(chart_), c.message) << c.part;
  }
  chart_glue_clear_selection(chart_);
  EXPECT_EQ(chart_glue_item_script_message(chart_), 810);
}

TEST_F(ChartInteractionTest, AViewChangeIsRecordedInWholeDegrees) {
  chart_glue_record_view(45.9, 30.5);  // nothing records: nothing happens
  WindowRecord *editor = start_recording();
  ASSERT_NE(editor, nullptr);
  chart_glue_record_view(45.9, 30.5);
  chart_glue_record_view(-0.7, 89.99);
  // The selected chart before each view.
  const std::string select = "SELECT OBJECT " + std::to_string(object_->id);
  EXPECT_EQ(recording_editor_lines(editor),
            (std::vector<std::string>{select, "ATTRIBUTE VIEW ROTATION 45",
                                      "ATTRIBUTE VIEW ELEVATION 30", select,
                                      "ATTRIBUTE VIEW ROTATION 0", "ATTRIBUTE VIEW ELEVATION 89"}));
  stop_recording(editor);
}

// A 3D plot turned with the mouse (the plot selection's last step of a
// rotation) records the chart's selection and then its view: run again
// with cells selected, the lines give the chart the same view in whole
// degrees, a quadrant and more included.
TEST_F(ChartInteractionTest, ARecordedRotationTurnsTheChartTheSameWay) {
  ASSERT_EQ(run("CHART"), 1);
  ASSERT_EQ(run_script_text_ex("CHART TYPE BAR3D", 1), 1);
  ASSERT_EQ(run("PLOT"), 1);
  auto *plot = dynamic_cast<VtChPlotSelection *>(chart_->GetSelectionAt(0));
  ASSERT_NE(plot, nullptr);
  WindowRecord *editor = start_recording();
  ASSERT_NE(editor, nullptr);
  plot->ApplyRotation(45.9f, 90.0f, 52.7f);
  const std::vector<std::string> lines = recording_editor_lines(editor);
  stop_recording(editor);
  const std::string id = std::to_string(object_->id);
  ASSERT_EQ(lines, (std::vector<std::string>{"SELECT OBJECT " + id + " PART \"Plot\"",
                                             "ATTRIBUTE VIEW ROTATION 135",
                                             "ATTRIBUTE VIEW ELEVATION 52"}));
  ASSERT_EQ(run_script_text_ex("SELECT A1", 1), 1);
  chart_->SetRotation(30);
  chart_->SetElevation(30);
  for (const std::string &line : lines) ASSERT_EQ(run_script_text_ex(line.c_str(), 1), 1) << line;
  EXPECT_FLOAT_EQ(chart_->GetRotation(), 135);
  EXPECT_FLOAT_EQ(chart_->GetElevation(), 52);
}

TEST_F(ChartInteractionTest, LayoutEditingGoesToTheSelectedCharts) {
  ASSERT_EQ(run("CHART"), 1);
  doc_->modified = 0;
  const int16_t changes = doc_->change_counter;
  chart_glue_set_manual_layout(1);
  EXPECT_NE(chart_->IsLayoutEditing(), 0);
  EXPECT_NE(chart_->IsManualLayout(), 0);
  EXPECT_NE(doc_->modified, 0);
  EXPECT_EQ(doc_->change_counter, changes + 1);
  chart_glue_set_manual_layout(0);
  EXPECT_EQ(chart_->IsLayoutEditing(), 0);
  EXPECT_EQ(chart_->IsManualLayout(), 0);
}

// OBJECT PLACE on a chart with its title selected in layout editing
// moves the title to the frame, kept inside the chart, and leaves the
// chart where it is.
TEST_F(ChartInteractionTest, PlacingMovesTheSelectedSectionsInsideTheChart) {
  ASSERT_EQ(run("CHART"), 1);
  chart_glue_set_manual_layout(1);
  ASSERT_EQ(run("TITLE"), 1);
  const VtPoint2i extent = chart_->GetExtent();
  ASSERT_GT(extent.x, 0);
  const VtPoint2i dpi = chart_->GetResolution();
  ASSERT_EQ(run_script_text_ex("OBJECT PLACE A1..J40", 1), 1);
  const VtRect2f &rect = chart_->GetTitle()->GetRect();
  EXPECT_EQ(chart_->GetTitle()->GetPosition(), VT_SECTION_FREE);
  EXPECT_FLOAT_EQ(rect.min.x, 0);
  EXPECT_FLOAT_EQ(rect.min.y, 0);
  EXPECT_FLOAT_EQ(rect.max.x, static_cast<float>(extent.x * 1440 / dpi.x));
  EXPECT_FLOAT_EQ(rect.max.y, static_cast<float>(extent.y * 1440 / dpi.y));
  EXPECT_EQ(object_->first_row, 8) << "the chart stays";
  EXPECT_EQ(object_->last_column, 6);
  chart_glue_set_manual_layout(0);
}

// A press on the chart's own area (given to the chart first): the object
// moves with one selection in the chart, with more the sheet stays idle.
TEST_F(ChartInteractionTest, APressSetsTheSheetsTrackingState) {
  const VtPoint2i origin = chart_->GetOrigin();
  const VtPoint2i extent = chart_->GetExtent();
  ASSERT_GT(extent.x, 20);
  const int32_t corner_v = origin.y + 2, corner_h = origin.x + 2;
  ASSERT_EQ(run("CHART"), 1);
  chart_glue_mouse_press(chart_, corner_v, corner_h, TRACK_BUTTON_1);
  EXPECT_EQ(objtrack()->state, TRACK_MOVE);
  chart_glue_mouse_release(chart_, corner_v, corner_h, TRACK_BUTTON_1);
  // A press with Shift keeps the series selected before it.
  ASSERT_EQ(run("SERIES ALL"), 1);
  chart_glue_mouse_press(chart_, corner_v, corner_h, TRACK_BUTTON_1 | TRACK_KEY_SHIFT);
  EXPECT_GT(chart_->GetSelectionCount(), 1);
  EXPECT_EQ(objtrack()->state, TRACK_TOOL_IDLE);
  EXPECT_EQ(chart_glue_tracked_chart(), nullptr);
}

// In layout editing a press on an item inside the chart tracks the chart
// until the release.
TEST_F(ChartInteractionTest, InLayoutEditingAPressOnAnItemTracksTheChart) {
  ASSERT_EQ(run("CHART"), 1);
  chart_glue_set_manual_layout(1);
  const VtPoint2i middle = chart_->GetOrigin() + chart_->GetExtent() / 2;
  chart_glue_mouse_press(chart_, middle.y, middle.x, TRACK_BUTTON_1);
  ChartItemId id;
  ASSERT_EQ(chart_->GetSelectedItem(&id), VT_OK);
  EXPECT_NE(id.kind, VT_ITEM_CHART);
  EXPECT_EQ(objtrack()->state, TRACK_CHART);
  EXPECT_EQ(chart_glue_tracked_chart(), chart_);
  chart_glue_mouse_drag(chart_, middle.y + 3, middle.x + 3, TRACK_BUTTON_1);
  chart_glue_mouse_release(chart_, middle.y + 3, middle.x + 3, 0);
  EXPECT_EQ(objtrack()->state, TRACK_TOOL_IDLE);
  EXPECT_EQ(chart_glue_tracked_chart(), nullptr);
  // Freeing another chart leaves the tracking; the tracked chart going
  // ends it, and drags and the release then reach no chart.
  chart_glue_mouse_press(chart_, middle.y, middle.x, TRACK_BUTTON_1);
  ASSERT_EQ(chart_glue_tracked_chart(), chart_);
  VtChart *other = nullptr;
  chart_glue_free(&other);
  EXPECT_EQ(chart_glue_tracked_chart(), chart_);
  chart_glue_forget_tracked(chart_);
  EXPECT_EQ(chart_glue_tracked_chart(), nullptr);
  chart_glue_mouse_drag(chart_glue_tracked_chart(), middle.y, middle.x, TRACK_BUTTON_1);
  chart_glue_mouse_release(chart_glue_tracked_chart(), middle.y, middle.x, 0);
  EXPECT_EQ(objtrack()->state, TRACK_TOOL_IDLE);
  chart_glue_set_manual_layout(0);
}

// A selection made inside the chart adds its object to the window's
// selection, linked to the object's item; a chart no item shows adds
// nothing.
TEST_F(ChartInteractionTest, AChartsSelectionSelectsItsObjectInTheWindow) {
  select({bounds("A1", "A1")});
  ASSERT_EQ(tail_->sel.head.kind, SEL_ITEM_CELLS);
  chart_glue_on_chart_selected(chart_);
  const SelectionItem *added = tail_->sel.head.next;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->kind, SEL_ITEM_OBJECT);
  EXPECT_EQ(added->object, object_);
  EXPECT_NE(added->item_link, nullptr);
  VtRef<VtChart> unseen;
  unseen.Adopt(vt_new<VtChart>());
  chart_glue_on_chart_selected(unseen.Get());
  EXPECT_EQ(added->next, nullptr);
}

// The kind under a point, by the chart's pick (mode 1) and by the item it
// reports (mode 2): the legend, the chart's own background, none outside.
TEST_F(ChartInteractionTest, TheItemKindAtAPointComesFromEitherQuestion) {
  const VtPoint2i origin = chart_->GetOrigin();
  const VtPoint2i legend = find_kind(VT_ITEM_LEGEND);
  ASSERT_NE(legend.x, -1);
  const struct {
    VtPoint2i point;
    int kind;
  } cases[] = {
      {legend, VT_ITEM_LEGEND},
      {origin + VtPoint2i(2, 2), VT_ITEM_CHART},
      {origin - VtPoint2i(50, 50), VT_ITEM_CHART},
  };
  for (const auto &c : cases)
    for (int mode : {1, 2})
      EXPECT_EQ(chart_glue_item_kind_at_point(chart_, c.point, mode), c.kind)
          << c.point.x << "," << c.point.y << " mode " << mode;
  EXPECT_EQ(chart_glue_item_kind_at_point(nullptr, legend, 2), 0);
}

// A press on a selected data point shows its value as a tip in the
// worksheet window until the release.
TEST_F(ChartInteractionTest, APressOnADataPointShowsItsValueAsATip) {
  const VtPoint2i point = point_handle();
  ASSERT_NE(point.x, -1) << "no data point selected";
  EXPECT_EQ(chart_glue_item_kind_at_point(chart_, point, 2), VT_ITEM_POINT);
  recorded_calls.clear();
  chart_glue_mouse_press(chart_, point.y, point.x, TRACK_BUTTON_1);
  ChartItemId id;
  ASSERT_EQ(chart_->GetSelectedItem(&id), VT_OK);
  ASSERT_EQ(id.kind, VT_ITEM_POINT);
  // The table's values are row * 10 + column: point p of series s.
  const std::string value = std::to_string((id.index[1] + 3) * 10 + id.index[0] + 2);
  EXPECT_TRUE(drew_text(value)) << "the tip shows " << value;
  chart_glue_mouse_release(chart_, point.y, point.x, TRACK_BUTTON_1);
  // A point selection made without a data source is given the chart's.
  static_cast<VtChDataPointSelection *>(chart_->GetSelectionAt(0))->SetDataSource(nullptr);
  recorded_calls.clear();
  chart_glue_mouse_press(chart_, point.y, point.x, TRACK_BUTTON_1);
  EXPECT_TRUE(drew_text(value));
  chart_glue_mouse_release(chart_, point.y, point.x, TRACK_BUTTON_1);
}

// A bar's label is drawn inside the chart, and a press on it picks that
// label (kind 8) of its point.
TEST_F(ChartInteractionTest, APressOnAPointsLabelPicksTheLabel) {
  VtSeries *first = vt_chart_series_at(chart_, 0);
  ASSERT_EQ(first->SetPointLabelLocation(-1, 1), VT_OK);
  ASSERT_EQ(first->SetPointLabelContents(-1, 0, 1), VT_OK);  // the value alone
  const VtPoint2i origin = chart_->GetOrigin();
  const VtPoint2i extent = chart_->GetExtent();
  recorded_calls.clear();
  chart_glue_draw(chart_, origin.y, origin.x, origin.y + extent.y, origin.x + extent.x);
  // Point 2 of series 1 is 42 (row 4, column C); its label is drawn as
  // text from its baseline and left edge.
  const DeviceCall *label = nullptr;
  for (const DeviceCall &call : recorded_calls)
    if (call.text == "42" && call.args.size() >= 2) label = &call;
  ASSERT_NE(label, nullptr) << "the label was not drawn";
  const VtPoint2i at(static_cast<int>(label->args[1]) + 2, static_cast<int>(label->args[0]) - 2);
  ASSERT_GT(at.x, origin.x);
  ASSERT_LT(at.x, origin.x + extent.x) << "inside the chart";
  EXPECT_EQ(chart_glue_item_kind_at_point(chart_, at, 2), VT_ITEM_POINT_LABEL);
  ChartItemId id;
  ASSERT_EQ(chart_->GetItemAt(at - origin, &id), VT_OK);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_EQ(id.index[1], 1);
}

TEST_F(ChartInteractionTest, ThePasteFlagIsKeptForTheChartCommand) {
  EXPECT_EQ(chart_glue_in_paste(), 0);
  EXPECT_EQ(chart_glue_set_in_paste(1), 1);
  EXPECT_EQ(chart_glue_in_paste(), 1);
  EXPECT_EQ(chart_glue_set_in_paste(0), 0);
}

}  // namespace

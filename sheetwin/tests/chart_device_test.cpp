// A sheet chart drawn through the device table (the recording device):
// clips that balance, polygons and texts as the device takes them, the
// port's metrics mode and the handles' state given back, and one more
// pixel column and row without handles when drawn off the screen.
#include "charts/chart_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charts/chart_draw_hook.h"
#include "charts/chart_object.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/frames/objtrack.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "testsupport/recording_device.h"
#include "vt/base/host_hooks.h"
#include "vt/chart/chart.h"
#include "vt/graphics/device_hooks.h"
#include "vt/graphics/host_font.h"

namespace {

int count_slot(int slot) {
  const std::vector<int> slots = recorded_slots();
  return static_cast<int>(std::count(slots.begin(), slots.end(), slot));
}

class ChartDeviceTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
    saved_handles_ = object_drawing_flag;
    enter("B2", "Sales");
    for (const char *name : {"C2", "D2"}) enter(name, name);
    for (const char *name : {"B3", "B4"}) enter(name, name);
    for (const char *name : {"C3", "C4", "D3", "D4"}) enter(name, "7");
    const GridRangeRecord range{1, 3, 1, 3, doc_->current_sheet};
    const int16_t anchor[4] = {6, 16, 1, 5};
    const uint8_t fractions[4] = {};
    ASSERT_EQ(chart_glue_create(range, anchor, fractions), -1);
    chart_ = chart_glue_chart(doc_->objects);
    ASSERT_NE(chart_, nullptr);
  }
  void TearDown() override {
    object_drawing_flag = saved_handles_;
    SheetCommandTest::TearDown();
  }

  VtChart *chart_ = nullptr;

 private:
  int16_t saved_handles_ = 0;
};

TEST_F(ChartDeviceTest, OnTheScreenTheChartFillsItsRectangleWithBalancedClips) {
  current_port->metric_source = 0;
  object_drawing_flag = 1;
  chart_glue_place(chart_, 100, 50, 300, 450);
  EXPECT_EQ(current_port->metric_source, 0);
  recorded_calls.clear();
  chart_glue_draw(chart_, 100, 50, 300, 450);
  EXPECT_EQ(chart_->GetOrigin().x, 50);
  EXPECT_EQ(chart_->GetOrigin().y, 100);
  EXPECT_EQ(chart_->GetExtent().x, 400);
  EXPECT_EQ(chart_->GetExtent().y, 200);
  EXPECT_GT(count_slot(25), 0) << "the chart clips its sections";
  EXPECT_EQ(count_slot(25), count_slot(29));
  EXPECT_GT(count_slot(41), 0) << "the backdrop is a framed rectangle";
  EXPECT_EQ(current_port->metric_source, 0);
  EXPECT_EQ(object_drawing_flag, 1);
}

// What the library heard each time it asked whether selections show.
std::vector<int16_t> asked;

int16_t probe_selection_word() {
  asked.push_back(object_drawing_flag);
  return object_drawing_flag;
}

// Off the screen the chart hears that no selections show, so it draws no
// handles, and the handles' state comes back afterwards.
TEST_F(ChartDeviceTest, OffTheScreenTheChartCoversOneMorePixelAndShowsNoHandles) {
  const VtHostHooks saved = vt_host_hooks;
  vt_host_hooks.selection_display_word = probe_selection_word;
  object_drawing_flag = 1;
  for (int device : {DEVICE_SCALED, DEVICE_POSTSCRIPT}) {
    const bool on_screen = device == DEVICE_SCALED;
    recording_device_install(device);
    asked.clear();
    recorded_calls.clear();
    chart_glue_draw(chart_, 100, 50, 300, 450);
    EXPECT_EQ(chart_->GetExtent().x, on_screen ? 400 : 401);
    EXPECT_EQ(chart_->GetExtent().y, on_screen ? 200 : 201);
    EXPECT_EQ(count_slot(25), count_slot(29));
    ASSERT_FALSE(asked.empty()) << device;
    for (int16_t word : asked) EXPECT_EQ(word, on_screen ? 1 : 0) << device;
    EXPECT_EQ(object_drawing_flag, 1) << "the handles' state comes back";
  }
  vt_host_hooks = saved;
}

// n points: begin, move to the first, n line-tos (the last back to the
// first), draw; several polygons from one array, each closed.
// What the chart being drawn was each time the library asked the host
// whether selections show.
std::vector<VtChart *> drawing;

int16_t probe_drawing_chart() {
  drawing.push_back(chart_draw_hook_current());
  return 0;
}

// The chart is the one being drawn while it draws, and no chart after.
TEST_F(ChartDeviceTest, TheDrawHookNamesTheChartOnlyWhileItDraws) {
  const VtHostHooks saved = vt_host_hooks;
  vt_host_hooks.selection_display_word = probe_drawing_chart;
  drawing.clear();
  EXPECT_EQ(chart_draw_hook_current(), nullptr);
  chart_glue_draw(chart_, 100, 50, 300, 450);
  vt_host_hooks = saved;
  ASSERT_FALSE(drawing.empty());
  for (VtChart *seen : drawing) EXPECT_EQ(seen, chart_);
  EXPECT_EQ(chart_draw_hook_current(), nullptr);
}

TEST_F(ChartDeviceTest, PolygonsReachTheDeviceClosed) {
  const Point points[] = {{0, 0},  {0, 10},  {10, 10}, {10, 0},
                          {5, -5}, {20, 20}, {30, 20}, {20, 30}};
  for (int n : {3, 4, 5}) {
    recorded_calls.clear();
    host_draw_polygon(points, n);
    std::vector<int> expected = {34, 8};
    expected.insert(expected.end(), static_cast<size_t>(n), 7);
    expected.push_back(33);
    EXPECT_EQ(recorded_slots(), expected) << n;
    EXPECT_EQ(recorded_calls[static_cast<size_t>(n) + 1].args,
              (std::vector<int64_t>{points[0].v, points[0].h}))
        << "closed at the first point";
  }
  recorded_calls.clear();
  const int32_t counts[] = {5, 3};
  host_draw_polygons(points, counts, 2);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{34, 8, 7, 7, 7, 7, 7, 33, 34, 8, 7, 7, 7, 33}));
  EXPECT_EQ(recorded_calls[9].args, (std::vector<int64_t>{20, 20}));
}

TEST_F(ChartDeviceTest, TextsGoToTheDeviceCutTo253Characters) {
  struct Case {
    size_t length;
    size_t stored;
  };
  for (const Case c : {Case{0, 0}, Case{10, 10}, Case{253, 253}, Case{254, 253}, Case{600, 253}}) {
    const std::string text(c.length, 'x');
    LenString counted[kVtHostTextMax + 2];
    lenstring_from_cstring(counted, text.c_str());
    EXPECT_EQ(counted[0], c.stored) << c.length;
    EXPECT_EQ(counted[c.stored + 1], 0) << c.length;
  }
}

}  // namespace

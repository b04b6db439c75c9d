// A chart seen from a worksheet window the test plays: the window's
// document, the drawing objects of its sheet and the rows and columns it
// shows are the test's, every repaint the chart asks for is logged, and a
// handler on every event id logs the events with what their data held.
#ifndef VORLA_VT_TESTS_CHART_EVENT_FIXTURE_H
#define VORLA_VT_TESTS_CHART_EVENT_FIXTURE_H

#include <array>
#include <cstring>
#include <vector>

#include "graphics/device.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "testsupport/recording_device.h"
#include "vt/base/host_hooks.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/tests/vt_fixture.h"

namespace vt_test {

struct FiredEvent {
  int id;
  int16_t word;  // the first 16 bits of the data, 0 without data
  int textAttached;
  int displayAttached;
};

class ChartEventTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    saved_hooks_ = vt_host_hooks;
    saved_updating_ = screen_updating[0];
    // Feedback drawn in exclusive-or reaches a device that records it.
    saved_screen_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_SCREEN);
    active() = this;
    vt_host_hooks.current_window_objects = [] { return active()->objects; };
    vt_host_hooks.current_window_visible_range = [](int32_t range[4]) {
      std::memcpy(range, active()->visible.data(), sizeof(int32_t) * 4);
      return true;
    };
    vt_host_hooks.current_window_document = [] { return &active()->document; };
    vt_host_hooks.host_invalidate_chart = [](WorksheetDocument *, const int32_t rect[4]) {
      active()->repaints.push_back({rect[0], rect[1], rect[2], rect[3]});
    };
    // The window is no worksheet window: selections show only where a test
    // says so.
    vt_host_hooks.selection_display_word = []() -> int16_t { return 0; };
    // A view without a window: the library reaches windows only through
    // the hooks above.
    view_.document = &document;
    sheet_set_current(nullptr, &view_);
    screen_updating[0] = 1;
    object.first_row = 2;
    object.last_row = 12;
    object.first_column = 1;
    object.last_column = 4;
    objects = &object;
    chart.SetHostObject(&object);
    ASSERT_EQ(chart.Initialize(), VT_OK);
    chart.SetOrigin(VtPoint2i(10, 20));
    chart.SetExtent(VtPoint2i(300, 200));
    for (int id = 0; id < kVtChartEventCount; id++) chart.SetEventHandler(id, log_event, this);
    repaints.clear();
  }

  void TearDown() override {
    vt_host_hooks = saved_hooks_;
    kept_view_.restore();
    screen_updating[0] = saved_updating_;
    device_tables[DEVICE_SCREEN] = saved_screen_;
    dev_select(DEVICE_SCREEN);
    VtTest::TearDown();
  }

  static int log_event(VtChart *chart, int16_t id, void *data, void *user) {
    auto *test = static_cast<ChartEventTest *>(user);
    const int16_t word = data != nullptr ? *static_cast<const int16_t *>(data) : 0;
    test->events.push_back({id, word, chart->GetTextAttachCount(), chart->GetDisplayAttachCount()});
    if (id == VT_EVENT_GRID_CHANGED) test->gridChange = *static_cast<const VtGridChange *>(data);
    return test->answer;
  }

  // Every section placed and arranged, as after a layout.
  void mark_sections_valid() {
    for (VtChartSection *section : sections()) {
      section->SetLayoutValid(-1);
      section->SetContentValid(-1);
    }
  }
  std::vector<VtChartSection *> sections() {
    std::vector<VtChartSection *> all;
    VtChartSection *const each[] = {chart.GetTitle(), chart.GetFootnote(), chart.GetLegend(),
                                    chart.GetPlot()};
    for (VtChartSection *section : each)
      if (section != nullptr) all.push_back(section);
    return all;
  }
  // The whole chart in host pixels {top, left, bottom, right}.
  std::array<int32_t, 4> whole() const { return {20, 10, 220, 310}; }

  static ChartEventTest *&active() {
    static ChartEventTest *test = nullptr;
    return test;
  }

  WorksheetDocument document{};
  DrawObject object{};
  DrawObject *objects = nullptr;
  std::array<int32_t, 4> visible{0, 0, 40, 10};  // rows 0..40, columns 0..10
  std::vector<std::array<int32_t, 4>> repaints;
  std::vector<FiredEvent> events;
  VtGridChange gridChange;
  int answer = 0;
  VtChart chart;

 private:
  VtHostHooks saved_hooks_{};
  CurrentViewGuard kept_view_;
  SheetView view_{};
  int16_t saved_updating_ = 0;
  DeviceOps saved_screen_{};
};

}  // namespace vt_test

#endif

// Solids of the render driver as the device receives them: drawn through
// the chart's display driver onto the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/port.h"
#include "testsupport/recording_device.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

// Host slots: 31 rect, 33 polygon (after 34 begin and 35 end), 36 wedge.
constexpr int kRect = 31;
constexpr int kPolygon = 33;
constexpr int kWedge = 36;

// The render driver draws into the display driver, which reaches the host through device_tables
// and current_port. Both are globals shared with other tests, so they are saved in SetUp and put
// back in TearDown.
class RenderDeviceTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // The table has to be copied before recording_device_install, which replaces this entry.
    savedTable = device_tables[DEVICE_SCREEN];
    savedPort = current_port;
    recording_device_install(DEVICE_SCREEN);
    port.resolution_x = port.zoomed_resolution_x = 72;
    port.resolution_y = port.zoomed_resolution_y = 72;
    port.zoom_percent = 100;
    current_port = &port;
    display.SetChart(&window);
    // As a chart does: the 2D mapping, and the device told its resolution.
    render.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 400), VtPoint2f(72, 72));
    render.UpdateDeviceMapping(VtPoint2f(0, 0), VtPoint2f(0, 400), VtPoint2f(72, 72), 0);
    // Setting up the views may call the device too; clearing here leaves the drawing under test
    // alone in the record.
    recorded_calls.clear();
  }
  void TearDown() override {
    current_port = savedPort;
    // The original table goes back before dev_select, so that the selection works on the restored
    // entry.
    device_tables[DEVICE_SCREEN] = savedTable;
    dev_select(DEVICE_SCREEN);
    VtTest::TearDown();
  }

  // Clears the record at its end, so counts taken later start from the last change of view.
  void view3d(int kind, float rotation, float elevation) {
    VtView3 view;
    view.Set(kind, rotation, elevation, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
    VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
    VtBox3f outer = data;
    render.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data,
                     outer);
    recorded_calls.clear();
  }

  static int count(int slot) {
    const std::vector<int> slots = recorded_slots();
    return static_cast<int>(std::count(slots.begin(), slots.end(), slot));
  }

  DeviceOps savedTable{};
  Port *savedPort = nullptr;
  Port port{};
  VtWindow window;
  VtDisplayDriver display;
  // Takes the address of display, which is therefore declared before it.
  VtRenderDriver render{&VtNullTextDriver::Instance, &display};
  const VtBrush fill = VtBrush::Solid(VtColor::Blue);
  const VtBox3f box = VtBox3f(VtPoint3f(100, 100, 100), VtPoint3f(600, 400, 300));
};

TEST_F(RenderDeviceTest, AFlatViewOfABoxIsOneHostRectangle) {
  view3d(3, 0, 0);
  ASSERT_NE(render.DrawBox(box, fill, VtPen::Solid(VtColor::Black)), 0);
  EXPECT_EQ(count(kRect), 1);
  EXPECT_EQ(count(kPolygon), 0);
}

// Turned both ways, a box shows three of its six faces, and each goes out as one polygon.
TEST_F(RenderDeviceTest, ATurnedBoxIsThreeHostPolygons) {
  view3d(2, 30, 30);
  ASSERT_NE(render.DrawBox(box, fill, VtPen::Null), 0);
  EXPECT_EQ(count(kPolygon), 3);
  EXPECT_EQ(count(kRect), 0);
}

TEST_F(RenderDeviceTest, AFlatSectorIsAHostWedgeAndATurnedOneFaces) {
  const VtArc2f arc(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(500, 500)), 30, 120);
  view3d(3, 0, 0);
  ASSERT_NE(render.DrawSector(arc, 200, fill, VtPen::Null, 1, 10, -1, -1, 0), 0);
  EXPECT_EQ(count(kWedge), 1);
  view3d(2, 30, 30);
  ASSERT_NE(render.DrawSector(arc, 200, fill, VtPen::Null, 1, 10, -1, -1, 0), 0);
  // The wedge of the flat view is no longer in the record, since view3d cleared it.
  EXPECT_EQ(count(kWedge), 0);
  // More than three, because the curved side is cut into several flat faces.
  EXPECT_GT(count(kPolygon), 3);
}

}  // namespace

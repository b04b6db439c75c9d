// A scene for the 3D tests: the recording table current, a graphics state
// with a 200 x 100 viewport, and afterwards the front view, full ambient
// shading and the bottom state again, as other tests expect them.
#ifndef VORLA_GRAPHICS_TESTS_VIEW3D_FIXTURE_H
#define VORLA_GRAPHICS_TESTS_VIEW3D_FIXTURE_H

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"
#include "graphics/view3d.h"

class View3DScene : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    while (gfx_pop_state()) {
    }
    saved_port_ = current_port;
    port_ = Port{};
    port_.resolution_x = port_.resolution_y = 72;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 72;
    port_.zoom_percent = 100;
    current_port = &port_;
    gfx_mapping_on = 0;
    ASSERT_EQ(gfx_push_state(), 1);
    const Rect viewport{0, 0, 100, 200};
    ASSERT_EQ(gfx_push_viewport(&viewport), 1);
  }
  void TearDown() override {
    // Rotation 0 at elevation 90, parallel, is the front view the
    // projection starts with.
    const Point3 zero{0, 0, 0};
    const View3D front{0, 90, 50, 50, VIEW3D_PARALLEL};
    gfx_set_3d_view(&zero, &zero, &front, 0);
    gfx_set_shading(nullptr);
    while (gfx_pop_state()) {
    }
    gfx_mapping_on = 0;
    current_port = saved_port_;
    RecordingTable::TearDown();
  }
  void view(View3D v, Point3 extent = {1000, 1000, 1000}, Point3 origin = {0, 0, 0}) {
    gfx_set_3d_view(&origin, &extent, &v, 0);
  }

  Port port_{};
  Port *saved_port_ = nullptr;
};

#endif

// Output contexts on the recording device: a 96-dpi port whose screen
// table records every call, statements built as command blocks, and
// everything put back afterwards.
#ifndef VORLA_GRAPHICS_TESTS_OUTPUT_CONTEXT_FIXTURE_H
#define VORLA_GRAPHICS_TESTS_OUTPUT_CONTEXT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "graphics/gfx_state.h"
#include "graphics/octx_view.h"
#include "graphics/output_context.h"
#include "graphics/output_context_impl.h"
#include "graphics/paint_context.h"
#include "graphics/port.h"
#include "graphics/zoom.h"
#include "script/args.h"
#include "script/sheet_arg_readers.h"
#include "script/tests/arg_test_util.h"
#include "testsupport/recording_device.h"

// A drawing statement: its opcode, then the arguments.
struct Statement : ArgBlock {
  explicit Statement(int opcode) { byte(opcode); }
  // A point argument of reals: absolute, or relative to the user position.
  Statement &at(double x, double y, bool relative = false) {
    byte(relative ? ARG_POINT_RELATIVE : ARG_POINT_ABSOLUTE);
    number(x);
    number(y);
    return *this;
  }
  Statement &at3(double x, double y, double z) {
    at(x, y);
    number(z);
    return *this;
  }
};

// The front view the projection starts with (rotation 0 at elevation 90,
// parallel) and no shading, for the cases after a 3D one.
inline void reset_projection() {
  const Point3 zero{0, 0, 0};
  const OctxView front{0, 90, 50, 50, 1001};
  octx_view_set(&zero, &zero, &front, 0);
  octx_view_shading_off();
}

class OutputContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_tables_, device_tables, sizeof saved_tables_);
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
    device_tables[DEVICE_SCREEN] = recording_device_ops();
    dev_ops = &device_tables[DEVICE_SCREEN];
    port_.resolution_x = port_.resolution_y = 96;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 96;
    port_.zoom_percent = 100;
    port_.view = Rect{0, 0, 599, 799};
    port_.view_width = 800;
    port_.view_height = 600;
    current_port = &port_;
    arg_block_end = nullptr;
    pending_error = PendingError{};
    recorded_calls.clear();
  }
  void TearDown() override {
    while (current_output_context != nullptr) pop_output_context();
    reset_projection();
    while (gfx_pop_state()) {
    }
    gfx_context_depth = 0;
    gfx_mapping_on = 0;
    current_arrow_size = OCTX_ARROW_SIZE;
    zoom_free_mappings(&port_);
    std::memcpy(device_tables, saved_tables_, sizeof saved_tables_);
    dev_ops = saved_ops_;
    current_port = saved_port_;
    pending_error = PendingError{};
    recorded_calls.clear();
  }
  static int run(const Statement &s) {
    arg_block_end = s.end();
    const int result = exec_graphics_command(s.data(), &script_sheet_arg_readers);
    arg_block_end = nullptr;
    return result;
  }
  // The recorded slots since the last clear, then cleared.
  static std::vector<int> slots_taken() {
    std::vector<int> slots = recorded_slots();
    recorded_calls.clear();
    return slots;
  }

  Port port_{};
  DeviceOps saved_tables_[DEVICE_COUNT]{};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

#endif

// A test fixture for controls drawn on the recording device in a port of
// 96 dpi at 100 per cent: the device and port are put back afterwards.
#ifndef VORLA_OBJECTS_TESTS_CONTROL_PORT_FIXTURE_H
#define VORLA_OBJECTS_TESTS_CONTROL_PORT_FIXTURE_H

#include <gtest/gtest.h>

#include "graphics/device.h"
#include "graphics/port.h"
#include "testsupport/recording_device.h"

class ControlPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ops_ = dev_ops;
    table_ = recording_device_ops();
    dev_ops = &table_;
    saved_port_ = current_port;
    port_.resolution_x = port_.resolution_y = 96;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 96;
    port_.zoom_percent = 100;
    current_port = &port_;
    recorded_calls.clear();
  }
  void TearDown() override {
    current_port = saved_port_;
    dev_ops = saved_ops_;
  }

  DeviceOps table_{};
  DeviceOps *saved_ops_ = nullptr;
  Port port_{};
  Port *saved_port_ = nullptr;
};

#endif

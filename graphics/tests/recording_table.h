// Borrows the scaled device table for the recording double and restores
// both pointers afterwards.
#ifndef VORLA_GRAPHICS_TESTS_RECORDING_TABLE_H
#define VORLA_GRAPHICS_TESTS_RECORDING_TABLE_H

#include <gtest/gtest.h>

#include "graphics/device.h"
#include "testsupport/recording_device.h"

class RecordingTable : public testing::Test {
 protected:
  void SetUp() override {
    saved_table_ = device_tables[DEVICE_SCALED];
    saved_ops_ = dev_ops;
    recorded_calls.clear();
    recording_device_install(DEVICE_SCALED);
  }
  void TearDown() override {
    device_tables[DEVICE_SCALED] = saved_table_;
    dev_ops = saved_ops_;
  }
  DeviceOps saved_table_{};
  DeviceOps *saved_ops_ = nullptr;
};

#endif

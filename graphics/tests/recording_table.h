// Borrows the scaled device table for the recording double and restores
// both pointers afterwards.
#ifndef VORLA_GRAPHICS_TESTS_RECORDING_TABLE_H
#define VORLA_GRAPHICS_TESTS_RECORDING_TABLE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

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

// The slot and integer arguments of each recorded call, a row each.
using Calls = std::vector<std::vector<int64_t>>;

inline Calls recorded() {
  Calls out;
  for (const DeviceCall &c : recorded_calls) {
    std::vector<int64_t> row{c.slot};
    row.insert(row.end(), c.args.begin(), c.args.end());
    out.push_back(row);
  }
  return out;
}

// The rows of several lists, one after the other.
inline Calls calls_joined(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The rows of the calls of one slot.
inline Calls recorded_of(int slot) {
  Calls out;
  for (const auto &row : recorded())
    if (row[0] == slot) out.push_back(row);
  return out;
}

#endif

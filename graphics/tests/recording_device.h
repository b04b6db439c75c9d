// A DeviceOps double for device-independent tests: every slot records its
// call (slot number and integer arguments) and answers 1, or the metric
// value set for it. The set_port slot makes its port current as the real
// devices do.
#ifndef VORLA_GRAPHICS_TESTS_RECORDING_DEVICE_H
#define VORLA_GRAPHICS_TESTS_RECORDING_DEVICE_H

#include <cstdint>
#include <vector>

#include "graphics/device.h"

struct RecordedCall {
  int slot;                   // DeviceOps slot, or 100 + update-region slot
  std::vector<int64_t> args;  // integer arguments in order; pointers as integers
  int16_t metric_unit;        // the current port's metric unit at the call
  int16_t mapping_on;         // the graphics mapping switch at the call
  const DeviceOps *current;   // dev_ops at the call
};

// Calls recorded since the last recording_clear.
extern std::vector<RecordedCall> recorded_calls;
// The value the metric slots (14 to 21) answer.
extern int32_t recording_metric_value;

// Fills every slot of the table (the 47 that exist; 38, 39 and 43 stay
// null) with recording operations.
void recording_device_install(DeviceOps *table);
// Fills the five update-region slots; the point slots answer the point.
void recording_update_install(UpdateRegionOps *table);
void recording_clear();

// Update-region slots are recorded as this base plus their slot number.
enum { RECORDED_UPDATE_SLOT = 100 };

#endif

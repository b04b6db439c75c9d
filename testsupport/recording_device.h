// A DeviceOps double for device-independent tests: every slot records its
// slot number and arguments, draws nothing and answers done.
#ifndef VORLA_TESTSUPPORT_RECORDING_DEVICE_H
#define VORLA_TESTSUPPORT_RECORDING_DEVICE_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device.h"

struct DeviceCall {
  int slot;
  std::vector<int64_t> args;  // integers in argument order; colours as words
  std::string text;           // a text argument, when the slot has one
  const void *pointer;        // a record argument (port, picture, style...)
  // The state the call met: the current table, the current port's metric
  // unit (-1 without a port) and the graphics mapping switch.
  const DeviceOps *current;
  int16_t metric_unit;
  int16_t mapping_on;
};

// The calls since the last clear, oldest first.
extern std::vector<DeviceCall> recorded_calls;
// What the text-metric slots (14 to 21) answer.
extern int32_t recording_metric;
// When not 0, text_width (slot 14) answers the text's length times this,
// so that tests can place texts of different lengths.
extern int32_t recording_char_width;

// A table with every slot the screen or PostScript table has filled
// (38, 39 and 43 stay null).
DeviceOps recording_device_ops();
// Copies the table into device table `n` and makes it current.
void recording_device_install(int n);
// The slot numbers of the recorded calls.
std::vector<int> recorded_slots();

// Update-region slots are recorded as this base plus their slot number.
enum { RECORDED_UPDATE_SLOT = 100 };
// An update-region table whose every slot records its call: the rectangle
// slots answer 1, clip_to_update cuts the rectangle's last row, and the
// point slots answer the point unchanged.
UpdateRegionOps recording_update_ops();

#endif

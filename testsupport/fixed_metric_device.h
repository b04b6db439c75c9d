// A device table for layout tests: every character a known width in
// twips, fixed ascent, descent and leading, all scaled by the font size
// (the figures are for size 10). In measuring mode (the port's metric unit
// is twips, or there is no port) it answers twips; otherwise pixels at the
// port's zoom and resolution, as the screen does. Drawing slots record
// their calls as the recording device does.
#ifndef VORLA_TESTSUPPORT_FIXED_METRIC_DEVICE_H
#define VORLA_TESTSUPPORT_FIXED_METRIC_DEVICE_H

#include <cstdint>

#include "graphics/device.h"

struct FixedMetrics {
  int32_t widths[256];  // twips at size 10
  int32_t ascent, descent, leading;
};
// The metrics answered; fixed_metric_reset() gives every character 120
// twips, the blank 60, ascent 180, descent 60 and leading 20.
extern FixedMetrics fixed_metrics;
void fixed_metric_reset();

// The recording table with the metric slots answering fixed_metrics.
DeviceOps fixed_metric_device_ops();

// Installs the table as the current device for its lifetime (screen slot)
// and puts the previous table back afterwards.
class FixedMetricDevice {
 public:
  FixedMetricDevice();
  ~FixedMetricDevice();
  FixedMetricDevice(const FixedMetricDevice &) = delete;
  FixedMetricDevice &operator=(const FixedMetricDevice &) = delete;

 private:
  DeviceOps saved_table_;
  DeviceOps *saved_current_;
};

#endif

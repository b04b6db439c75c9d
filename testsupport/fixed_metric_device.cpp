/*
 * Provides a device table whose text measurements come from settable figures instead of a real
 * font. It starts from the recording table, and selecting a font sets the size by which later
 * answers are scaled. The guard class swaps the table into the screen slot and restores both slot
 * and current pointer when destroyed.
 */
#include "testsupport/fixed_metric_device.h"

#include <cstdlib>

#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "testsupport/recording_device.h"

FixedMetrics fixed_metrics;

namespace {

int16_t font_size = 10;

// Twips at the selected size, as pixels unless measuring.
int32_t answer(int32_t twips_at_10) {
  int64_t twips = int64_t{twips_at_10} * font_size / 10;
  if (current_port == nullptr || current_port->metric_unit == METRIC_UNIT_TWIPS) {
    return static_cast<int32_t>(twips);
  }
  int64_t zoom = current_port->zoom_percent > 0 ? current_port->zoom_percent : 100;
  int64_t dpi = current_port->resolution_x > 0 ? current_port->resolution_x : 96;
  // There are 1440 twips to an inch and zoom is in percent, hence 144000; adding half of it rounds
  // to nearest. At 100 percent and 96 dpi, 20 twips are 1.33 pixels and give 1.
  return static_cast<int32_t>((twips * zoom * dpi + 72000) / 144000);
}

int32_t string_width(const LenString *s) {
  int32_t twips = 0;
  // Byte 0 holds the length. Widths are summed before scaling, so a string is rounded once and may
  // differ from the sum of its char_width answers.
  for (int i = 1; s != nullptr && i <= s[0]; i++) twips += fixed_metrics.widths[s[i]];
  return answer(twips);
}

int (*recorded_set_font)(const FontRequest *) = nullptr;

int select_font(const FontRequest *request) {
  font_size = static_cast<int16_t>(request->size > 0 ? request->size : 10);
  return recorded_set_font != nullptr ? recorded_set_font(request) : 1;
}

}  // namespace

void fixed_metric_reset() {
  for (int32_t &w : fixed_metrics.widths) w = 120;
  fixed_metrics.widths[' '] = 60;
  fixed_metrics.ascent = 180;
  fixed_metrics.descent = 60;
  fixed_metrics.leading = 20;
  font_size = 10;
}

DeviceOps fixed_metric_device_ops() {
  DeviceOps t = recording_device_ops();
  // Kept before the slot is replaced, so that select_font() can pass the call on to the recorder.
  recorded_set_font = t.set_font;
  t.set_font = select_font;
  t.text_width = string_width;
  t.char_width = [](int c) { return answer(fixed_metrics.widths[c & 0xff]); };
  t.font_ascent = [] { return answer(fixed_metrics.ascent); };
  t.font_descent = [] { return answer(fixed_metrics.descent); };
  t.font_leading = [] { return answer(fixed_metrics.leading); };
  t.font_height = [] {
    return answer(fixed_metrics.ascent + fixed_metrics.descent + fixed_metrics.leading);
  };
  return t;
}

FixedMetricDevice::FixedMetricDevice()
    : saved_table_(device_tables[DEVICE_SCREEN]), saved_current_(dev_ops) {
  // Resets the shared figures too, so a test must set its own metrics after creating the device.
  fixed_metric_reset();
  device_tables[DEVICE_SCREEN] = fixed_metric_device_ops();
  dev_ops = &device_tables[DEVICE_SCREEN];
}

FixedMetricDevice::~FixedMetricDevice() {
  device_tables[DEVICE_SCREEN] = saved_table_;
  dev_ops = saved_current_;
}

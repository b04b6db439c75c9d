// The measuring state shared by all layout operations: the port switched
// to twips at 100 % zoom while measuring, and the metrics of the selected
// font cached so that a style measuring alike never selects a font again.
#include <cstring>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"

int32_t text_line_leading = 0;

namespace {

struct MeasureState {
  int nesting;
  int16_t saved_unit;
  bool selected;
  TextStyle style;      // the selected style, its name in `name`
  LenString name[256];  // copy: the table's entry may move
  int32_t metrics[4];   // ascent, descent, leading, blank; -1 not yet asked
};
MeasureState measure{};

// The current device; without one (a text made before any port exists)
// every measure is 0.
const DeviceOps &device() {
  static const DeviceOps none{};
  return dev_ops != nullptr ? *dev_ops : none;
}

void forget_metrics() {
  for (int32_t &m : measure.metrics) m = -1;
}

int32_t metric(int i, int32_t (*DeviceOps::*slot)()) {
  if (measure.metrics[i] < 0) {
    auto ask = device().*slot;
    measure.metrics[i] = ask != nullptr ? ask() : 0;
  }
  return measure.metrics[i];
}

}  // namespace

void text_measure_enter() {
  if (measure.nesting++ > 0) return;
  if (current_port != nullptr) {
    measure.saved_unit = current_port->metric_unit;
    current_port->metric_unit = METRIC_UNIT_TWIPS;
  }
  measure.selected = false;
  forget_metrics();
}

void text_measure_leave() {
  if (measure.nesting == 0 || --measure.nesting > 0) return;
  if (current_port != nullptr) {
    current_port->metric_unit = measure.saved_unit;
    if (device().set_port != nullptr) dev_ops->set_port(current_port);
  }
  measure.selected = false;
}

void text_measure_select(const TextStyle *style) {
  if (measure.selected && style_metrics_equal(&measure.style, style)) return;
  FontRequest request{
      color_spec(style->color[0] | style->color[1] << 8 | style->color[2] << 16, PATTERN_SOLID),
      style->size, style->unused, style->style_bits, style->font_name};
  if (device().set_font != nullptr) dev_ops->set_font(&request);
  measure.style = *style;
  measure.style.font_name = nullptr;
  if (style->font_name != nullptr) {
    std::memcpy(measure.name, style->font_name, size_t{style->font_name[0]} + 1);
    measure.style.font_name = measure.name;
  }
  measure.selected = true;
  forget_metrics();
}

int32_t text_measure_ascent() { return metric(0, &DeviceOps::font_ascent); }
int32_t text_measure_descent() { return metric(1, &DeviceOps::font_descent); }
int32_t text_measure_leading() { return metric(2, &DeviceOps::font_leading); }
int32_t text_measure_blank() {
  if (measure.metrics[3] < 0) {
    measure.metrics[3] = device().char_width != nullptr ? dev_ops->char_width(' ') : 0;
  }
  return measure.metrics[3];
}

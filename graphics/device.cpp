/*
 * Holds the device tables and the pointers to those in use. The drawing helpers call through
 * dev_ops without checking it, so dev_select must have picked a table first.
 */
#include "graphics/device.h"

DeviceOps device_tables[DEVICE_COUNT];
DeviceOps *dev_ops = nullptr;
UpdateRegionOps update_region_tables[2];
UpdateRegionOps *update_ops = nullptr;

void dev_select(int n) {
  if (n < 0 || n >= DEVICE_COUNT) return;
  dev_ops = &device_tables[n];
}

void gfx_set_pen_color(uint32_t rgb) {
  dev_ops->set_pen(color_spec(rgb, PATTERN_SOLID), COLOR_WHITE, 5);
}

void gfx_set_fill_color(uint32_t rgb) {
  dev_ops->set_fill(color_spec(rgb, PATTERN_SOLID), COLOR_WHITE);
}

int gfx_draw_line(int32_t v1, int32_t h1, int32_t v2, int32_t h2) {
  dev_ops->move_pen(v1, h1);
  dev_ops->line_to(v2, h2);
  return 1;
}

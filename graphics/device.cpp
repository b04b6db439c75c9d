#include "graphics/device.h"

DeviceOps device_tables[DEVICE_COUNT];
DeviceOps *dev_ops = nullptr;
UpdateRegionOps update_region_tables[2];
UpdateRegionOps *update_ops = nullptr;

void dev_select(int n) {
  if (n < 0 || n >= DEVICE_COUNT) return;
  dev_ops = &device_tables[n];
}

/*
 * Keeps the device state; a flag of 5 stores XOR mode 1 yet returns 5.
 */
#include "graphics/xdev_state.h"

XDeviceState xdev;

int xdev_set_xor_mode(int flag) {
  xdev.xor_mode = flag != 0 ? 1 : 0;
  return flag;
}

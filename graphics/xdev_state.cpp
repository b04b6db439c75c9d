#include "graphics/xdev_state.h"

XDeviceState xdev;

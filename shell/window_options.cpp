#include "shell/window_options.h"

uint16_t window_options = 0xb000;

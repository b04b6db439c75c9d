#include "graphics/colour_settings.h"

// Black until the settings are read.
uint32_t colour_settings[COLOUR_SETTING_COUNT] = {};

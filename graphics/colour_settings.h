// The application's colour settings as formulas read them.
#ifndef VORLA_GRAPHICS_COLOUR_SETTINGS_H
#define VORLA_GRAPHICS_COLOUR_SETTINGS_H

#include <cstdint>

constexpr int COLOUR_SETTING_COUNT = 9;

// Nine 24-bit colours (red in the low byte), set from the application's
// settings; formulas push them with the colour functions.
extern uint32_t colour_settings[COLOUR_SETTING_COUNT];

#endif

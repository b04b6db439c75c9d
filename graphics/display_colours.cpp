#include "graphics/display_colours.h"

// Selected cells and headings are a light blue under dark text, so the
// cell contents stay readable without inverting them.
DisplayColours display_colours = {
    COLOR_WHITE,
    {color_spec(0xe8c8a0, PATTERN_SOLID), COLOR_WHITE},
    COLOR_BLACK,
    COLOR_BLACK,
};

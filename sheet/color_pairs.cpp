/*
 * Defines the one table of colour pairs, zeroed at load.
 */
#include "sheet/color_pairs.h"

UiColorPair ui_color_pairs[UI_PAIR_COUNT];

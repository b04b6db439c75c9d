/*
 * Defines the one shared indicator, which starts at 0, so no cell write counts as an edit until it
 * is set.
 */
#include "sheet/editing.h"

int16_t editing_indicator = 0;

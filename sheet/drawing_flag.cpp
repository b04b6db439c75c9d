/*
 * Holds the switch in one shared variable, starting at 1, so objects are drawn until something
 * clears it.
 */
#include "sheet/drawing_flag.h"

int16_t object_drawing_flag = 1;

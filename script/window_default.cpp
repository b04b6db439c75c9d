/*
 * Defines the one shared rectangle, zeroed at startup as static storage.
 */
#include "script/window_default.h"

int32_t default_window_rect[4];

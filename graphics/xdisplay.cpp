/*
 * Defines the shared display record, zeroed before start-up, so its display begins null.
 */
#include "graphics/xdisplay.h"

XDisplayFacts xdisplay;

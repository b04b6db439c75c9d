/*
 * Passes the start-up call on to VtFont for its default font.
 */
#include "vt/graphics/graphics_startup.h"

#include "vt/graphics/font.h"

void vt_graphics_startup() { VtFont::StartDefaultFont(); }

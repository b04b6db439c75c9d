/*
 * Defines the shared dialog font pointer, null at program start.
 */
#include "graphics/dialog_font.h"

XFontStruct *dialog_x_font = nullptr;

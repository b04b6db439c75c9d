/*
 * Defines the global dialog font pointer, which starts out null.
 */
#include "shell/dialog_font.h"

XFontStruct *dialog_font = nullptr;

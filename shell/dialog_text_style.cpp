/*
 * Holds the single instance of the style that its users share.
 */
#include "shell/dialog_text_style.h"

#include "sheet/document.h"

FontSpec dialog_text_style = {COLOR_BLACK, 10, 0, nullptr};

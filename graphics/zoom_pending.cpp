// Least bodies of the graphics state stack and the screen fonts' state
// that the scaled device reads; their modules replace them.
#include "graphics/zoom_pending.h"

ScreenTextState screen_text;

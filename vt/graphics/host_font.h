// The chart library's font road onto the current drawing device: a chart
// font becomes the device's font request, and chart texts become the
// device's counted texts.
#ifndef VORLA_VT_GRAPHICS_HOST_FONT_H
#define VORLA_VT_GRAPHICS_HOST_FONT_H

#include "foundation/pstring.h"

class VtFont;

// Texts handed to the device are cut to this many characters.
constexpr int kVtHostTextMax = 253;

// Selects the font on the current device; when the font cannot be
// converted (no name, no memory) the device's default font instead. The
// device's result: nonzero when it took the font.
int host_select_font(VtFont &font);
// Selects the font and reads ascent, cap height, descent, line height
// and leading (device units) into `metrics`. -1, or 0 with nothing read
// when the device refused the font.
int host_font_metrics(VtFont &font, float metrics[5]);
// The counted form of `text` (at most 253 characters) followed by a NUL,
// into a buffer of 256.
void lenstring_from_cstring(LenString *destination, const char *text);

#endif

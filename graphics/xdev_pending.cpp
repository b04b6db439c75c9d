// Least bodies of the device operations that the drawing, font, picture
// and colour work provides; each answers as a device that draws nothing
// would. Removed when that work lands.
#include "graphics/font_list.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

int xdev_set_font(const FontRequest *) { return 1; }
int32_t xdev_text_width(const LenString *) { return 0; }
int32_t xdev_font_ascent() { return 0; }
int32_t xdev_font_descent() { return 0; }
int32_t xdev_font_leading() { return 0; }
int32_t xdev_font_height() { return 0; }
int32_t xdev_font_max_width() { return 0; }
int32_t xdev_char_width(int) { return 0; }
int32_t xdev_font_body_height() { return 0; }

// No font catalogue is built.
int font_list_init() { return 1; }

// Text has no font yet, so it draws nothing.
void xdev_draw_text_run(Drawable, GC, int, int, const char *, int, unsigned long, unsigned long) {}

// The X side of scrolling part of the current port by copying its pixels
// (port_scroll_rect, graphics/port_scroll.h).
#ifndef VORLA_SHELL_SCROLL_COPY_H
#define VORLA_SHELL_SCROLL_COPY_H

#include <cstdint>

// Copies the source rectangle {top, left, bottom, right} of the current
// port to the destination's top-left corner within the port's window when
// the source lies wholly inside the port's clip; otherwise copies nothing
// and queues a repaint of the destination. Nothing without a window on a
// display. The screen's pixel hooks' scroll_copy.
void scroll_copy_pixels(const int32_t source[4], const int32_t destination[4]);

#endif

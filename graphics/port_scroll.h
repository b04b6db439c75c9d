// Scrolling part of the current port by copying its pixels.
#ifndef VORLA_GRAPHICS_PORT_SCROLL_H
#define VORLA_GRAPHICS_PORT_SCROLL_H

#include <cstdint>

// Copies the source rectangle's pixels to the destination's top-left
// corner within the port's window when the source lies wholly inside the
// port's clip; otherwise copies nothing and queues a repaint of the
// destination. The caller invalidates the band the scroll uncovers.
// Copies through the screen's pixel hooks (graphics/screen_pixel_hooks.h):
// without a display nothing is copied or queued.
void port_scroll_rect(int32_t src_top, int32_t src_left, int32_t src_bottom, int32_t src_right,
                      int32_t dst_top, int32_t dst_left, int32_t dst_bottom, int32_t dst_right);

// Called with the source and destination {top, left, bottom, right} of
// every pixel copy asked of port_scroll_rect, before anything else; null
// normally (tests count the copies through it).
extern void (*port_scroll_rect_hook)(const int32_t source[4], const int32_t destination[4]);

#endif

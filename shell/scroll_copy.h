// Scrolling part of the current port by copying its pixels, and filling
// with the selection-highlight colour.
#ifndef VORLA_SHELL_SCROLL_COPY_H
#define VORLA_SHELL_SCROLL_COPY_H

#include <cstdint>

// Copies the source rectangle's pixels to the destination's top-left
// corner within the port's window when the source lies wholly inside the
// port's clip; otherwise copies nothing and queues a repaint of the
// destination. The caller invalidates the band the scroll uncovers.
// Called with the source and destination {top, left, bottom, right} of
// every pixel copy asked of port_scroll_rect, before anything else; null
// normally (tests count the copies through it).
extern void (*port_scroll_rect_hook)(const int32_t source[4], const int32_t destination[4]);

void port_scroll_rect(int32_t src_top, int32_t src_left, int32_t src_bottom, int32_t src_right,
                      int32_t dst_top, int32_t dst_left, int32_t dst_bottom, int32_t dst_right);

// Fills the rectangle with the look's highlight colour (the highlight
// kind over black), keeping the port's fill pair.
void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif

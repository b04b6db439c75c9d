/*
 * Packs the two rectangles into arrays and hands them first to the optional observer hook, then to
 * the screen's scroll_copy hook, which does the work.
 */
#include "graphics/port_scroll.h"

#include "graphics/screen_pixel_hooks.h"

void (*port_scroll_rect_hook)(const int32_t source[4], const int32_t destination[4]) = nullptr;

void port_scroll_rect(int32_t src_top, int32_t src_left, int32_t src_bottom, int32_t src_right,
                      int32_t dst_top, int32_t dst_left, int32_t dst_bottom, int32_t dst_right) {
  const int32_t source[4] = {src_top, src_left, src_bottom, src_right};
  const int32_t destination[4] = {dst_top, dst_left, dst_bottom, dst_right};
  if (port_scroll_rect_hook != nullptr) port_scroll_rect_hook(source, destination);
  screen_pixel_hooks.scroll_copy(source, destination);
}

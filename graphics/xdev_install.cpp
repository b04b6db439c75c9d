/*
 * Connects the screen device to the rest of the graphics code by filling its entry in
 * device_tables and the shared hook structure. Callers then reach the drawing, text, clip and port
 * functions through table slots. xdev_create_gcs runs this before it selects the screen table and
 * opens the first port through it.
 */
#include "graphics/color_shade.h"
#include "graphics/img_server.h"
#include "graphics/screen_device_hooks.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_port.h"

namespace {

// Assigns the whole structure at once, so a hook not named here falls back to its default value.
void install_hooks() {
  screen_device_hooks = ScreenDeviceHooks{
      .flush = xdev_flush,
      .toolkit_shade = color_shade_toolkit,
      .release_image = img_server_release,
  };
}

}  // namespace

void xdev_install() {
  DeviceOps &t = device_tables[DEVICE_SCREEN];
  // Clearing the table first means that a slot without an assignment below is null and not left
  // over from an earlier fill.
  t = DeviceOps{};  // slots 38, 39, 43, 47 and 48 stay null
  t.offset_origin = xdev_offset_origin;
  t.open_port = xdev_open_port;
  t.set_port = xdev_set_port;
  t.close_port = xdev_close_port;
  t.set_pen = xdev_set_pen;
  t.set_fill = xdev_set_fill;
  t.hv_line = xdev_draw_hv_line;
  t.line_to = xdev_line_to;
  t.move_pen = xdev_move_to;
  t.arc = xdev_draw_arc;
  t.set_font = xdev_set_font;
  t.text_aligned = xdev_draw_text_aligned;
  // The two turned-text slots take shared gfx_ routines; the other slots take the screen's own
  // xdev_ functions.
  t.text_rotated = gfx_draw_text_rotated;
  t.text_vertical = gfx_draw_text_vertical;
  t.text_width = xdev_text_width;
  t.font_ascent = xdev_font_ascent;
  t.font_descent = xdev_font_descent;
  t.font_leading = xdev_font_leading;
  t.font_height = xdev_font_height;
  t.font_max_width = xdev_font_max_width;
  t.char_width = xdev_char_width;
  t.font_body_height = xdev_font_body_height;
  t.text_at = xdev_draw_text_at;
  t.pstring_at = xdev_draw_pstring_at;
  t.pstring = xdev_draw_pstring;
  t.push_clip = xdev_push_clip;
  t.clip_rect = xdev_clip_rect;
  t.exclude_rect = xdev_exclude_rect;
  t.exclude_round_rect = xdev_exclude_round_rect;
  t.pop_clip = xdev_pop_clip;
  t.picture = xdev_draw_picture;
  t.rect = xdev_draw_rect;
  t.round_rect = xdev_draw_round_rect;
  t.polygon = xdev_draw_polygon;
  t.begin_polygon = xdev_begin_polygon;
  t.end_polygon = xdev_end_polygon;
  t.wedge = xdev_draw_wedge;
  t.oval = xdev_draw_oval;
  t.border_insets = xdev_border_insets;
  t.styled_frame = xdev_draw_styled_frame;
  t.pattern_origin = xdev_set_pattern_origin;
  t.text = xdev_draw_text;
  t.text_to_bitmap = xdev_text_to_bitmap;
  t.draw_bitmap = xdev_draw_bitmap;
  t.corner_size = xdev_corner_size;
  install_hooks();
}

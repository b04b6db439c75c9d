/*
 * Manages the life of the screen device's ports: opening fills in defaults, regions and the
 * drawing area, selecting makes a port current, and closing releases what opening made. A null
 * port stands for the built-in screen port. Selecting a port invalidates state kept for the
 * previous one, such as colours, font and clips, so that later drawing calls send it again. The
 * origin, pattern origin, image and flush services work beside this.
 */
#include "graphics/xdev_port.h"

#include "foundation/memory.h"
#include "graphics/screen_pixel_hooks.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_core.h"

Port xdev_screen_port;

namespace {

// The pattern byte that marks a cached colour as never sent.
constexpr ColorSpec kUnsentColor = {0xff, 0xff, 0xff, 0xff};
constexpr int kFontNameBytes = 256;

Port *port_or_screen(Port *port) { return port != nullptr ? port : &xdev_screen_port; }

// A one-bit screen, or a map of two entries or fewer, counts as black and white.
bool display_has_colour() { return xdisplay.depth > 1 && xdisplay.map_entries > 2; }

void ensure_region(_XRegion **field) {
  if (*field == nullptr) *field = xl_create_region();
}

void free_region(_XRegion **field) {
  if (*field == nullptr) return;
  xl_destroy_region(*field);
  *field = nullptr;
}

// The part of the drawing area that is not scroll bars.
void drawable_size(const Port *port, int32_t *width, int32_t *height) {
  *width = port->width;
  *height = port->height;
  // Only window types 0 and 6 can have scroll bars, and not when the kind is 3.
  bool plain = (port->window_type != 0 && port->window_type != 6) || port->window_kind == 3;
  if (plain) return;
  bool vertical_bar = (port->window_flags & PORT_NO_VERTICAL_BAR) == 0;
  bool horizontal_bar = (port->window_flags & PORT_NO_HORIZONTAL_BAR) == 0;
  // Kind 4 has at most a vertical bar, 22 wide. A 400 x 300 port with both bars enabled gives 378
  // x 300 for kind 4 and 376 x 276 for the other kinds that get this far.
  if (port->window_kind == 4) {
    if (vertical_bar) *width -= 22;
    return;
  }
  if (vertical_bar) *width -= 24;
  if (horizontal_bar) *height -= 24;
}

// Whether the new port needs its font loaded again.
bool font_differs(const Port *old_port, const Port *port) {
  if (old_port == nullptr) return true;
  if (old_port->layout_flags != port->layout_flags || old_port->font_style != port->font_style ||
      old_port->font_size != port->font_size)
    return true;
  if (old_port->text_color.red != port->text_color.red ||
      old_port->text_color.green != port->text_color.green ||
      old_port->text_color.blue != port->text_color.blue)
    return true;
  if (old_port->font_name != nullptr && port->font_name != nullptr)
    return pstr_compare_nocase(old_port->font_name, port->font_name) != 0;
  return false;
}

}  // namespace

void xdev_mark_clip_dirty() {
  for (bool &stale : xdev.clip_stale) stale = true;
}

// Selecting the current port again returns early and resets nothing.
int xdev_set_port(Port *port) {
  port = port_or_screen(port);
  if (port == current_port) return 1;
  // -1 marks the port's font as not loaded.
  if (font_differs(current_port, port)) port->cached_font = -1;
  current_port = port;
  xdev.centring_offset = 0;
  port->pen_width_pixels = 0;
  // The complement cannot equal the device's current pattern, so the port's colour does not pass
  // for the one in use: pattern 4 gives 0xfb.
  port->pen_color.flag = static_cast<uint8_t>(~xdev.pen.pattern);
  port->fill_color.flag = static_cast<uint8_t>(~xdev.fill.pattern);
  port->color_flag = display_has_colour() ? 1 : 0;
  xdev_mark_clip_dirty();
  return 1;
}

int xdev_open_port(Port *port) {
  port = port_or_screen(port);
  if (port->zoom_percent == 0) port->zoom_percent = 100;
  // A zero resolution marks a port that was never opened; reopening keeps its resolution and
  // colours.
  if (port->resolution_x == 0) {
    port->resolution_x = xdisplay.dpi_x;
    port->resolution_y = xdisplay.dpi_y;
    port->pen_color = kUnsentColor;
    port->fill_color = kUnsentColor;
    port->fill_background = kUnsentColor;
    port->text_color = kUnsentColor;
  }
  ensure_region(&port->clip_region);
  ensure_region(&port->update_region);
  ensure_region(&port->scratch_region);
  // The zeroed buffer reads as a name of length 0.
  if (port->font_name == nullptr) {
    port->font_name = static_cast<LenString *>(mem_alloc_zero(kFontNameBytes));
  }
  xdev_set_port(port);
  port_set_zoom(-port->zoom_percent);
  // Without a drawable there is no area to measure, so the view and clip region stay as they are.
  if (port->drawable == 0) return 1;
  int32_t width, height;
  drawable_size(port, &width, &height);
  // The view's edges are inclusive: 100 x 50 gives bottom 49 and right 99.
  port->view = Rect{0, 0, height - 1, width - 1};
  port->view_width = width;
  port->view_height = height;
  // Taking off the bars can make a size negative, which would wrap in an unsigned short: 10 - 24 =
  // -14 would become 65522.
  XRectangle all = {0, 0, static_cast<unsigned short>(width > 0 ? width : 0),
                    static_cast<unsigned short>(height > 0 ? height : 0)};
  xl_set_region_rect(port->clip_region, all);
  // Needed even after xdev_set_port, which marks nothing when the port was already current.
  xdev_mark_clip_dirty();
  return 1;
}

int xdev_close_port(Port *port) {
  if (port == nullptr || port == &xdev_screen_port) return 1;
  // Comes before the frees below, because font_differs still reads the closing port's font name.
  if (port == current_port) xdev_set_port(nullptr);
  // A clip level pushed for this port has nowhere to go back to.
  for (Port *&pushed : xdev.clip_stack_port)
    if (pushed == port) pushed = nullptr;
  port->drawable = 0;
  free_region(&port->clip_region);
  free_region(&port->update_region);
  free_region(&port->scratch_region);
  mem_free_and_null(&port->font_name);
  screen_pixel_hooks.port_closed(port);
  return 1;
}

// Moves the origin one way and the port's rectangles the other, so they keep their place on the
// drawable: origin 10 and top 30 make 40, and after dv = 5 so do 15 and 25.
int xdev_offset_origin(int32_t dv, int32_t dh) {
  Port *port = current_port;
  if (port == nullptr) return 1;
  port->origin_v += dv;
  port->origin_h += dh;
  for (Rect &r : port->drawing_rects)
    r = Rect{r.top - dv, r.left - dh, r.bottom - dv, r.right - dh};
  if (Rect *r = port->designated_rect; r != nullptr)
    *r = Rect{r->top - dv, r->left - dh, r->bottom - dv, r->right - dh};
  // Called through dev_ops, so the currently selected device gets the new origin.
  dev_ops->pattern_origin(port->origin_v, port->origin_h);
  return 1;
}

// Takes v before h, while X wants x before y. Before the contexts exist there is nothing to set.
int xdev_set_pattern_origin(int32_t v, int32_t h) {
  if (xdev.gc[GC_PEN] == nullptr) return 1;
  xl_set_ts_origin(xdev.gc[GC_PEN], h, v);
  xl_set_ts_origin(xdev.gc[GC_FILL], h, v);
  return 1;
}

// The data pointer must be null before the image goes, since XDestroyImage frees the data as well.
void img_free(XImage *image) {
  if (image == nullptr) return;
  mem_free_and_null(&image->data);
  xl_destroy_image(image);
}

void xdev_flush() {
  if (xdisplay.display != nullptr) xl_flush();
}

// The drawing port: the window record or device context that every device
// operation draws into, with the state the device keeps for it.
#ifndef VORLA_GRAPHICS_PORT_H
#define VORLA_GRAPHICS_PORT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "graphics/device.h"

struct WindowRecord;
struct ZoomMapping;
struct OutlineFontRecord;
struct _XRegion;

// Layout flags of a port.
enum : uint16_t {
  PORT_LAYOUT_TWIPS = 0x1,  // layout units are twips
};

// Window flags the device reads.
enum : uint16_t {
  PORT_NO_HORIZONTAL_BAR = 0x200,
  PORT_NO_VERTICAL_BAR = 0x400,
};

// Page options a print configuration puts on the port it is in force for.
enum : uint16_t {
  PORT_PAGE_MONOCHROME = 0x1,  // the configuration does not print in colour
  PORT_PAGE_CENTRED = 0x2,     // the page setup's placement 0x22
  PORT_PAGE_FLAG_A = 0x8,      // the page setup's print flag A
};

struct Port {
  WindowRecord *owner;     // the window this port belongs to, or null
  unsigned long drawable;  // X window or pixmap; 0 for the built-in screen port
  _XRegion *clip_region;   // limits every drawing
  _XRegion *update_region;
  _XRegion *scratch_region;
  int16_t x, y, width, height;  // toolkit geometry of the drawing area
  int32_t origin_v, origin_h;   // added to every coordinate before X
  int32_t pen_v, pen_h;         // port coordinates, origin not added
  uint16_t pen_width_pixels;
  int16_t color_flag;                     // the display has depth above 1 and more than 2 colours
  ColorSpec pen_color, pen_background;    // last pair given to set_pen
  ColorSpec fill_color, fill_background;  // last pair given to set_fill
  int32_t pen_width_twips;
  ColorSpec text_color;
  int16_t font_size;
  uint8_t font_style;
  LenString *font_name;   // 256-byte buffer holding the requested name
  uint16_t layout_flags;  // PORT_LAYOUT_*
  int32_t cached_font;    // font loaded for the port; -1 loads again
  Rect view;              // drawable area in port coordinates
  int32_t view_width, view_height;
  int32_t resolution_x, resolution_y;  // dpi
  int32_t zoomed_resolution_x, zoomed_resolution_y;
  int32_t zoomed_screen_resolution_x, zoomed_screen_resolution_y;
  int16_t zoom_percent;  // 100 = not zoomed
  int16_t window_type, window_kind, window_flags;
  ZoomMapping *zoom_mappings;  // stack, innermost first
  // Rectangles the window keeps in drawing coordinates, moved with the
  // origin so that they keep designating the same pixels.
  Rect drawing_rects[2];
  Rect *designated_rect;
  uint8_t text_attributes[4];  // cleared while the entry line is rewritten
  // Fonts: how the port draws and measures text, and the X metrics of its
  // font in screen pixels.
  int16_t font_kind;      // FONT_KIND_X or FONT_KIND_OUTLINE
  int16_t metric_source;  // METRIC_SOURCE_OUTLINE: outline metrics with X fonts
  int16_t metric_unit;    // METRIC_UNIT_*
  OutlineFontRecord *outline_font;
  int16_t font_line_height, font_ascent, font_body_height, font_leading, font_max_width;
  int32_t alternate_resolution_x, alternate_resolution_y;
  uint16_t page_options;  // PORT_PAGE_*
};

// The port all slots draw into (set by the set_port slot only), or null
// before the device has started.
extern Port *current_port;

// A resolution at the zoom percentage, rounded to the nearest dot.
int32_t port_zoomed_resolution(int32_t zoom, int32_t resolution);
// The resolution at zoom 100 that the port's screen pixels stand for:
// the display's, unless the port was given a screen resolution of its own
// (a page drawn off the screen as if on a screen of another resolution).
int32_t port_screen_dpi_x(const Port *port);
int32_t port_screen_dpi_y(const Port *port);
// Sets the current port's zoom percentage and recomputes its four zoomed
// resolutions; a negative zoom forces the recomputation, the zoom the port
// already has does nothing.
void port_set_zoom(int32_t zoom);

// Makes the window's port current through the set_port slot (null: the
// built-in screen port). Without a started device no port is current.
void device_set_port(WindowRecord *window);

#endif

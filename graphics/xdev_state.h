// The screen device's own state, one instance for the process: its
// graphics contexts, the clip stack, the polygon buffer, the scratch
// pixmap, and the resolved pen and fill with what was last sent to each
// context.
#ifndef VORLA_GRAPHICS_XDEV_STATE_H
#define VORLA_GRAPHICS_XDEV_STATE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

struct Port;

constexpr int XDEV_CLIP_DEPTH = 20;

// The contexts that follow the port's clip region.
enum { GC_PEN, GC_FILL, GC_TEXT, GC_XOR, GC_IMAGE, GC_CLIPPED_COUNT };

// A pen or a fill resolved into X terms.
struct ResolvedColor {
  uint8_t pattern;  // 0..38
  unsigned long foreground, background;
  bool dither_stipple;  // the tile is a one-bit stipple
  bool dither_tile;     // the tile is a colour tile
  Pixmap tile;          // 8 x 8, or 0
};

// What was last sent to one context; sent again only when it changes.
struct GcValuesSent {
  unsigned long foreground, background;
  int fill_style;
  Pixmap stipple, tile;
  int line_width, cap_style, join_style;
  Font font;
  int function, line_style;
  bool known;  // false until the first values are sent
};

struct XDeviceState {
  GC gc[GC_CLIPPED_COUNT];  // pen, fill, text, XOR, image
  GC scratch_gc, scratch_stipple_gc;
  GcValuesSent sent[GC_CLIPPED_COUNT];
  bool clip_stale[GC_CLIPPED_COUNT];
  bool gc_cache_valid;  // false: every value is sent on every use

  ResolvedColor pen, fill;
  int cap_style, join_style;  // of the pen

  int16_t xor_mode;
  bool xor_dash_option;  // dashes {1, 1} instead of {2, 2}

  Region clip_stack[XDEV_CLIP_DEPTH + 1];
  Port *clip_stack_port[XDEV_CLIP_DEPTH + 1];
  int clip_depth;
  Region work_regions[3];

  XPoint *polygon_points;
  int16_t *polygon_pen_flags;  // 0 starts a sub-path, 1 joins the previous point
  int polygon_count, polygon_capacity;
  bool polygon_recording;

  Pixmap scratch_pixmap;  // one bit deep, only ever enlarged
  int scratch_width, scratch_height;

  uint8_t bit_reverse[256];
  int centring_offset;              // frames sit inside their rectangle
  int corner_width, corner_height;  // set by the corner_size slot
};

extern XDeviceState xdev;

// Turns XOR mode on (non-zero) or off; returns the flag.
int xdev_set_xor_mode(int flag);

#endif

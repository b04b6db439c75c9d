/*
 * Brings up the screen device in a fixed order: contexts, scratch pixmap, regions, device tables,
 * the built-in port, fonts and the polygon buffer. Each step leaves its result in the shared xdev
 * state, where later steps and drawing calls find it. From the port on, the work goes through
 * dev_ops, so the tables must be installed and the screen selected first. The scratch pixmap can
 * also be enlarged later, on demand.
 */
#include "graphics/xdev_start.h"

#include "docfile/ui_default_values.h"
#include "foundation/errors.h"
#include "graphics/colormap_plan.h"
#include "graphics/postscript_hooks.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_core.h"

namespace {

constexpr int kScratchWidth = 125;
constexpr int kScratchHeight = 50;
constexpr int kStipplePattern = 4;  // every other pixel

// Tabulates each byte with its bits in the opposite order: 0x01 becomes 0x80 and 0x06 becomes
// 0x60.
void build_bit_reverse() {
  for (int b = 0; b < 256; b++) {
    int r = 0;
    for (int i = 0; i < 8; i++)
      if (b & (1 << i)) r |= 0x80 >> i;
    xdev.bit_reverse[b] = static_cast<uint8_t>(r);
  }
}

GC plain_gc(Drawable drawable) {
  XGCValues v{};
  v.function = GXcopy;
  return xl_create_gc(drawable, GCFunction, &v);
}

void create_root_gcs() {
  Window root = xdisplay.root;
  xdev.gc[GC_PEN] = plain_gc(root);
  xdev.gc[GC_TEXT] = plain_gc(root);

  XGCValues fill{};
  fill.function = GXcopy;
  fill.line_width = 1;
  fill.line_style = LineSolid;
  fill.cap_style = CapProjecting;
  fill.join_style = JoinMiter;
  xdev.gc[GC_FILL] =
      xl_create_gc(root, GCFunction | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle, &fill);

  // XOR with black ^ white turns black into white and white into black, and drawing the same shape
  // again restores what was there.
  XGCValues x{};
  x.function = GXxor;
  x.line_style = LineOnOffDash;
  x.foreground = xdisplay.black_pixel ^ xdisplay.white_pixel;
  xdev.gc[GC_XOR] = xl_create_gc(root, GCFunction | GCLineStyle | GCForeground, &x);
  // Each pair is a dash length and a gap length in pixels.
  static const char kDashOne[] = {1, 1};
  static const char kDashTwo[] = {2, 2};
  xl_set_dashes(xdev.gc[GC_XOR], xdev.xor_dash_option ? kDashOne : kDashTwo, 2);
}

// The image context draws pictures and placeholders in black on white.
void create_image_gc() {
  XGCValues v{};
  v.function = GXcopy;
  v.foreground = xdisplay.black_pixel;
  v.background = xdisplay.white_pixel;
  xdev.gc[GC_IMAGE] = xl_create_gc(xdisplay.root, GCFunction | GCForeground | GCBackground, &v);
}

// Made on the scratch pixmap because a context fits only drawables of its own depth, here one bit.
// Both stay usable when the pixmap is replaced, as the new one has the same root and depth.
void create_scratch_gcs() {
  xdev.scratch_gc = plain_gc(xdev.scratch_pixmap);
  XGCValues v{};
  v.foreground = 1;
  v.background = 0;
  unsigned long mask = GCForeground | GCBackground;
  // Without a pattern bitmap the context is still made, with the server's default stipple.
  if (Pixmap stipple = pattern_bitmap(kStipplePattern); stipple != 0) {
    v.stipple = stipple;
    mask |= GCStipple;
  }
  xdev.scratch_stipple_gc = xl_create_gc(xdev.scratch_pixmap, mask, &v);
}

// Creates only the regions that are missing, but resets the clip depth each time.
void create_regions() {
  for (Region &r : xdev.clip_stack)
    if (r == nullptr) r = xl_create_region();
  for (Region &r : xdev.work_regions)
    if (r == nullptr) r = xl_create_region();
  xdev.clip_depth = 0;
}

// Selects each default font twice, as the font code warms its caches.
bool select_default_fonts(const DefaultFont *fonts) {
  for (int round = 0; round < 2; round++) {
    for (int i = 0; i < XDEV_DEFAULT_FONT_COUNT; i++) {
      FontRequest request{COLOR_BLACK, fonts[i].size, 0, 0, fonts[i].name};
      if (!dev_ops->set_font(&request)) return false;
    }
  }
  return true;
}

}  // namespace

// Each side grows on its own: asking for 100 x 80 when 125 x 50 exists makes 125 x 80. Growing
// replaces the pixmap, so its old contents are lost and a saved pixmap id goes stale.
int xdev_ensure_scratch_pixmap(int width, int height) {
  if (xdev.scratch_pixmap != 0 && xdev.scratch_width >= width && xdev.scratch_height >= height)
    return 1;
  int w = width > xdev.scratch_width ? width : xdev.scratch_width;
  int h = height > xdev.scratch_height ? height : xdev.scratch_height;
  if (xdev.scratch_pixmap != 0) xl_free_pixmap(xdev.scratch_pixmap);
  // X limits are checked before the request; a side of zero or above 32767 is treated like a
  // failed creation.
  xdev.scratch_pixmap =
      w > 0 && h > 0 && w <= 32767 && h <= 32767 ? xl_create_pixmap(xdisplay.root, w, h, 1) : 0;
  if (xdev.scratch_pixmap == 0) {
    // Zero sizes make the next call start from its own request alone.
    xdev.scratch_width = xdev.scratch_height = 0;
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  xdev.scratch_width = w;
  xdev.scratch_height = h;
  return 1;
}

// A failure returns 0 at once, and the steps after it are not run.
int xdev_create_gcs() {
  xdev.gc_cache_valid = true;
  create_root_gcs();
  // The scratch contexts are created on this pixmap, so it has to exist first.
  if (!xdev_ensure_scratch_pixmap(kScratchWidth, kScratchHeight)) return 0;
  create_scratch_gcs();
  create_regions();
  xdev_install();
  postscript_hooks.install_device();
  dev_select(DEVICE_SCREEN);
  xdev_screen_port.window_flags = static_cast<int16_t>(XDEV_SCREEN_PORT_FLAGS);
  // The null port opens and selects xdev_screen_port, so the font requests that follow have a
  // current port.
  dev_ops->open_port(nullptr);
  if (!select_default_fonts(ui_default_fonts)) return 0;
  create_image_gc();
  if (!xdev_polygon_init()) return 0;
  build_bit_reverse();
  return 1;
}

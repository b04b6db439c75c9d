/*
 * Runs a caller's drawing routine off-screen and turns the outcome into a bitmap or an EPS element
 * of a picture. For a bitmap the port borrows a temporary pixmap and two regions, is drawn on, and
 * the pixels are read back as palette indexes. For EPS the PostScript hook returns text whose
 * bounding box gives the picture its size. render_bitmap needs a port its caller has opened and
 * will close, while render_eps closes the context itself.
 */
#include "graphics/device_context.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"
#include "graphics/pict_index.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/postscript_hooks.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"

namespace {

constexpr int DC_BITMAP = 0;
constexpr int DC_EPS = 3;
constexpr int DC_EPS_PREVIEW = 4;

// Points per inch of PostScript pages.
constexpr int32_t POINTS_PER_INCH = 72;

// The kind asked for as one of the three, or -1.
int kind_of(int kind) {
  // Two numberings are accepted for each kind, so 3 and 11 both give DC_EPS.
  switch (kind) {
    case 0:
    case PICT_KIND_BITMAP:
      return DC_BITMAP;
    case 3:
    case PICT_KIND_EPS:
      return DC_EPS;
    case 4:
    case PICT_KIND_EPS_PREVIEW:
      return DC_EPS_PREVIEW;
    default:
      return -1;
  }
}

// The pixmap drawn into, read back as palette indexes; null on failure.
ImageRecord *read_back(Pixmap pixmap, int width, int height) {
  XImage *image = xl_get_image(pixmap, 0, 0, unsigned(width), unsigned(height));
  ImageRecord *bitmap = image != nullptr ? image_record_new(0, width, height) : nullptr;
  // A half-filled record is dropped, so callers get either a complete bitmap or null.
  if (bitmap != nullptr && !pict_index_pixels(bitmap, image)) {
    image_record_free(bitmap);
    bitmap = nullptr;
  }
  xl_destroy_image(image);
  return bitmap;
}

// Draws on a white pixmap of the view's size and reads it back.
ImageRecord *render_bitmap(Port *context, DcDrawFn draw, void *user) {
  // This overwrites the port's own flag; dc_render_window saves it beforehand and puts it back.
  context->color_flag = xdisplay.depth > 1 && !xdisplay.mono;
  const Rect view = context->view;
  // View edges are inclusive, so 0 to 99 is 100 pixels. The 64-bit arithmetic keeps extreme edges
  // from overflowing before the size check.
  const int64_t width = int64_t{view.right} - view.left + 1;
  const int64_t height = int64_t{view.bottom} - view.top + 1;
  if (width <= 0 || height <= 0 || !img_size_acceptable(uint64_t(width), uint64_t(height))) {
    return nullptr;
  }
  // The port's own regions (a page window's port has them) come back
  // after the drawing, for the port's closing to free.
  Region const own_clip = context->clip_region;
  Region const own_update = context->update_region;
  Pixmap pixmap = xl_create_pixmap(unsigned(width), unsigned(height), unsigned(xdisplay.depth));
  Region clip = xl_rect_region(unsigned(width), unsigned(height));
  Region update = xl_rect_region(unsigned(width), unsigned(height));
  ImageRecord *bitmap = nullptr;
  if (pixmap != 0 && clip != nullptr && update != nullptr) {
    context->drawable = pixmap;
    context->clip_region = clip;
    context->update_region = update;
    // A new pixmap has undefined contents, so the whole view is painted white before the routine
    // draws.
    dev_ops->set_fill(COLOR_WHITE, COLOR_WHITE);
    dev_ops->rect(view.top, view.left, view.bottom, view.right, 1, 0);
    draw(context, user);
    bitmap = read_back(pixmap, int(width), int(height));
  }
  context->clip_region = own_clip;
  context->update_region = own_update;
  // The pixmap is freed below, so the port must not keep its id.
  context->drawable = 0;
  xl_destroy_region(clip);
  xl_destroy_region(update);
  xl_free_pixmap(pixmap);
  return bitmap;
}

int render_eps(Port *context, PictRecord *picture, DcDrawFn draw, void *user, bool preview) {
  // Without a started display there is no PostScript device.
  if (device_tables[DEVICE_POSTSCRIPT].open_port == nullptr) return 0;
  const Rect view = context->view;
  const int32_t resolution = context->resolution_x > 0 ? context->resolution_x : 72;
  // Both sides use the horizontal resolution.
  const int32_t width_points = (view.right - view.left + 1) * POINTS_PER_INCH / resolution;
  // With edges 0 to 599 at 100 pixels per inch this is 600 x 72 / 100 = 432 points; fractions are
  // cut off.
  const int32_t height_points = (view.bottom - view.top + 1) * POINTS_PER_INCH / resolution;
  char *text =
      postscript_hooks.render_pages(context, draw, user, preview, width_points, height_points);
  // The close at the end must go through the screen table, on failure too.
  dev_select(DEVICE_SCREEN);
  EpsBox box{};
  auto *eps = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  // The tests stop at the first failure, so the text is parsed only when it and both allocations
  // exist.
  int ok = text != nullptr && eps != nullptr && element != nullptr &&
           ps_read_eps_bounding_box(text, &box);
  // The screen shows a picture with a preview by its preview.
  if (ok && preview) ok = (eps->preview = ps_read_eps_preview(text)) != nullptr;
  if (ok) {
    // Ownership passes along a chain: the record takes the text, the element takes the record with
    // pict_free_eps to free it, and the picture takes the element.
    eps->text = text;
    *element = PictElement{eps, int32_t(std::strlen(text)),
                           preview ? PICT_KIND_EPS_PREVIEW : PICT_KIND_EPS, pict_free_eps, nullptr};
    pict_append_element(picture, element);
    // The box edges count as inclusive, so 0 to 575 gives a width of 576.
    picture->width = box.right - box.left + 1;
    picture->height = box.bottom - box.top + 1;
  } else {
    // Nothing has reached the picture yet, so every piece is released here, the preview first
    // while its record still exists.
    image_record_free(eps != nullptr ? eps->preview : nullptr);
    mem_free_and_null(&text);
    mem_free_and_null(&eps);
    mem_free_and_null(&element);
  }
  dev_ops->close_port(context);
  return ok;
}

}  // namespace

ImageRecord *dc_render_window(Port *port, DcDrawFn draw, void *user) {
  dev_select(DEVICE_SCREEN);
  if (!dev_ops->open_port(port)) return nullptr;
  const int16_t colour = port->color_flag;
  ImageRecord *bitmap = render_bitmap(port, draw, user);
  port->color_flag = colour;
  dev_ops->close_port(port);
  return bitmap;
}

int dc_render_picture(Port *context, PictRecord *picture, DcDrawFn draw, void *user, int kind) {
  const int which = kind_of(kind);
  if (which < 0) return 0;
  // Ports of this type have no window for set_x_cursor_shape, so cursor requests made while
  // drawing have no effect.
  context->window_type = DC_WINDOW_TYPE;
  if (which != DC_BITMAP) return render_eps(context, picture, draw, user, which == DC_EPS_PREVIEW);
  // Without a selected drawing device (no display started) nothing draws.
  if (dev_ops == nullptr || !dev_ops->open_port(context)) return 0;
  ImageRecord *bitmap = render_bitmap(context, draw, user);
  PictElement *element = bitmap != nullptr ? img_bitmap_element(bitmap) : nullptr;
  if (element != nullptr) {
    pict_append_element(picture, element);
    picture->width = bitmap->width;
    picture->height = bitmap->height;
  }
  dev_ops->close_port(context);
  return element != nullptr;
}

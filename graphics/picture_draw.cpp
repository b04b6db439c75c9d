// Drawing a picture into a rectangle on the screen (device slot 30): a
// bitmap as its X image or one-bit pixmap, EPS as its preview or a grey
// box, through an optional one-bit mask; the placeholder when nothing can
// be drawn.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/img_missing.h"
#include "graphics/img_record.h"
#include "graphics/img_server.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"
#include "sheet/picture_fit.h"

namespace {

// The 50 % pattern an EPS picture without a preview is shown in.
const char HALF_GREY_BITS[8] = {0x55, char(0xaa), 0x55, char(0xaa),
                                0x55, char(0xaa), 0x55, char(0xaa)};

// The image context, clipped to the port.
GC image_gc() {
  GC gc = xdev.gc[GC_IMAGE];
  if (gc != nullptr && current_port->clip_region != nullptr) {
    xl_set_clip_region(gc, current_port->clip_region);
  }
  return gc;
}

// The values changed here are sent again by the next user of the context.
void release_gc(GC gc) {
  xl_set_fill_values(gc, GXcopy, FillSolid, 0, 0, 0, xdisplay.black_pixel, xdisplay.white_pixel);
  xdev.sent[GC_IMAGE].known = false;
  xdev.clip_stale[GC_IMAGE] = true;
}

// The image scaled to width x height by nearest neighbours, or null.
ImageRecord *scaled_record(const ImageRecord *image, int32_t width, int32_t height) {
  ImageRecord *scaled = image_record_new(image->color_count, uint32_t(width), uint32_t(height));
  if (scaled == nullptr) return nullptr;
  std::memcpy(scaled->palette, image->palette, image->color_count * 4u);
  for (int32_t y = 0; y < height; y++) {
    const uint8_t *from =
        image->pixels + size_t{image->width} * (int64_t{image->height} * y / height);
    uint8_t *to = scaled->pixels + size_t(width) * y;
    for (int32_t x = 0; x < width; x++) to[x] = from[int64_t{image->width} * x / width];
  }
  scaled->mode = image->mode;
  scaled->flags = image->flags;
  return scaled;
}

// The bitmap of a picture, or null.
ImageRecord *bitmap_of(const PictRecord *picture) {
  const PictElement *e = pict_find_kind(picture, PICT_KIND_BITMAP);
  return e != nullptr ? static_cast<ImageRecord *>(e->data) : nullptr;
}

// The mask fitted into `r`, cut to the port's clip, as a new one-bit
// pixmap placed at `*at`; 0 when the mask is not a one-bit bitmap or
// cannot be made.
Pixmap make_mask(const PictRecord *mask, Rect r, XPoint *at) {
  ImageRecord *bits = mask != nullptr ? bitmap_of(mask) : nullptr;
  if (bits == nullptr || bits->mode != IMG_MODE_BITMAP) return 0;
  int32_t w = 0;
  int32_t h = 0;
  picture_fit_rect(mask, &r, &w, &h);
  if (!img_size_acceptable(uint64_t(w > 0 ? w : 0), uint64_t(h > 0 ? h : 0))) return 0;
  ImageRecord *scaled = w == bits->width && h == bits->height ? nullptr : scaled_record(bits, w, h);
  Pixmap source = img_server_bitmap(scaled != nullptr ? scaled : bits);
  Pixmap out = source != 0 ? xl_create_pixmap(unsigned(w), unsigned(h), 1) : 0;
  GC gc = out != 0 ? xl_create_gc(out) : nullptr;
  if (gc != nullptr) {
    xl_set_fill_values(gc, GXcopy, FillSolid, 0, 0, 0, 0, 0);
    xl_fill_rect(out, gc, 0, 0, unsigned(w), unsigned(h));
    Region visible = xl_offset_region_copy(current_port->clip_region, -r.left, -r.top);
    if (visible != nullptr) xl_set_clip_region(gc, visible);
    xl_copy_area(source, out, gc, 0, 0, unsigned(w), unsigned(h), 0, 0);
    xl_destroy_region(visible);
  } else {
    xl_free_pixmap(out);
    out = 0;
  }
  xl_free_gc(gc);
  image_record_free(scaled);
  *at = XPoint{short(r.left), short(r.top)};
  return out;
}

// The part of w x h pixels at (left, top) inside the port's clip box:
// what X is given, so that no coordinate leaves its 16-bit range. False
// when nothing is left.
bool visible_part(int32_t left, int32_t top, int32_t w, int32_t h, XRectangle *part) {
  XRectangle box{0, 0, 0, 0};
  if (current_port->clip_region == nullptr || !xl_clip_box(current_port->clip_region, &box)) {
    return false;
  }
  const int64_t x0 = std::max<int64_t>(left, box.x);
  const int64_t y0 = std::max<int64_t>(top, box.y);
  const int64_t x1 = std::min<int64_t>(int64_t{left} + w, int64_t{box.x} + box.width);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + h, int64_t{box.y} + box.height);
  if (x1 <= x0 || y1 <= y0) return false;
  *part = XRectangle{short(x0), short(y0), static_cast<unsigned short>(x1 - x0),
                     static_cast<unsigned short>(y1 - y0)};
  return true;
}

// a + b, held within 32 bits.
int32_t plus(int32_t a, int32_t b) {
  return int32_t(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Whether any of the rectangle lies in the port's clip region; regions
// hold 16-bit coordinates, so the rectangle is cut to that range first.
bool touches_clip(const Rect &r) {
  const int64_t left = std::max<int64_t>(r.left, INT16_MIN);
  const int64_t top = std::max<int64_t>(r.top, INT16_MIN);
  const int64_t right = std::min<int64_t>(r.right, INT16_MAX);
  const int64_t bottom = std::min<int64_t>(r.bottom, INT16_MAX);
  if (right < left || bottom < top) return false;
  return current_port->clip_region == nullptr ||
         xl_region_touches(current_port->clip_region, int(left), int(top),
                           unsigned(right - left + 1), unsigned(bottom - top + 1));
}

// An X image put at the fitted place (its visible part).
int put_image(GC gc, XImage *image, const Rect &r, int32_t w, int32_t h) {
  if (image == nullptr) return 0;
  XRectangle part{};
  if (visible_part(r.left, r.top, w, h, &part)) {
    xl_put_image(current_port->drawable, gc, image, part.x - r.left, part.y - r.top, part.x, part.y,
                 part.width, part.height);
  }
  return 1;
}

// Fills the visible part of w x h pixels at (left, top).
void fill_visible(GC gc, int32_t left, int32_t top, int32_t w, int32_t h) {
  XRectangle part{};
  if (visible_part(left, top, w, h, &part)) {
    xl_fill_rect(current_port->drawable, gc, part.x, part.y, part.width, part.height);
  }
}

// A bitmap drawn from its X image: scaled from the X image it already has
// when the size differs, else scaled as indexes first, so that a large
// image drawn small never needs its full-size X image.
int put_bitmap(GC gc, ImageRecord *image, const Rect &r, int32_t w, int32_t h) {
  if (w == image->width && h == image->height)
    return put_image(gc, img_server_image(image), r, w, h);
  XImage *scaled = nullptr;
  ImageRecord *small = nullptr;
  if (image->ximage != nullptr) {
    scaled = img_scale_ximage(image->ximage, w, h);
  } else {
    small = scaled_record(image, w, h);
    if (small != nullptr) scaled = img_server_image(small);
  }
  const int drawn = put_image(gc, scaled, r, w, h);
  if (small != nullptr) {
    image_record_free(small);  // with its X image
  } else {
    xl_destroy_image(scaled);
  }
  return drawn;
}

// A two-colour bitmap filled as a stipple: inverting on a two-colour
// screen, else black on white (opaque when the bitmap asks for it).
int fill_stipple(GC gc, ImageRecord *image, const Rect &r, int32_t w, int32_t h) {
  ImageRecord *scaled =
      w == image->width && h == image->height ? nullptr : scaled_record(image, w, h);
  Pixmap stipple = img_server_bitmap(scaled != nullptr ? scaled : image);
  if (stipple != 0) {
    const bool two_colours = xdisplay.mono;
    const int style =
        two_colours || !(image->flags & IMG_FLAG_OPAQUE) ? FillStippled : FillOpaqueStippled;
    xl_set_fill_values(gc, two_colours ? GXinvert : GXcopy, style, stipple, r.left, r.top,
                       xdisplay.black_pixel, xdisplay.white_pixel);
    fill_visible(gc, r.left, r.top, w, h);
  }
  image_record_free(scaled);
  return stipple != 0;
}

// EPS without a preview: a grey box with its label centred.
int draw_eps_box(GC gc, const Rect &r) {
  const unsigned w = unsigned(r.right - r.left + 1);
  const unsigned h = unsigned(r.bottom - r.top + 1);
  Pixmap grey = xl_bitmap_from_data(HALF_GREY_BITS, 8, 8);
  if (grey == 0) return 0;
  xl_set_fill_values(gc, GXcopy, FillOpaqueStippled, grey, 0, 0, xdisplay.black_pixel,
                     xdisplay.white_pixel);
  fill_visible(gc, r.left, r.top, int32_t(w), int32_t(h));
  xl_set_fill_values(gc, GXcopy, FillSolid, 0, 0, 0, xdisplay.black_pixel, xdisplay.white_pixel);
  const char *label = msg_cstr(MSG_EPS_PICTURE);
  const int length = int(std::strlen(label));
  const int text_width = xl_gc_text_width(gc, label, length);
  xl_draw_image_string(current_port->drawable, gc, int(r.left + w / 2 - text_width / 2),
                       int(r.top + h / 2), label, length);
  xl_free_pixmap(grey);
  return 1;
}

// Draws the picture's best element fitted into `r`; 0 when none could be.
int draw_elements(GC gc, const PictRecord *picture, Rect r) {
  const PictElement *eps = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  ImageRecord *bitmap = bitmap_of(picture);
  if (eps == nullptr && bitmap == nullptr && pict_has_kind(picture, PICT_KIND_EPS)) {
    return draw_eps_box(gc, r);
  }
  int32_t w = 0;
  int32_t h = 0;
  picture_fit_rect(picture, &r, &w, &h);
  if (!img_size_acceptable(uint64_t(w > 0 ? w : 0), uint64_t(h > 0 ? h : 0))) return 0;
  if (eps != nullptr) {
    ImageRecord *preview = static_cast<EpsRecord *>(eps->data)->preview;
    if (preview != nullptr && put_bitmap(gc, preview, r, w, h)) return 1;
  }
  if (bitmap == nullptr) return 0;
  if (bitmap->mode == IMG_MODE_BITMAP) return fill_stipple(gc, bitmap, r, w, h);
  return put_bitmap(gc, bitmap, r, w, h);
}

}  // namespace

int xdev_draw_picture(const PictRecord *picture, const PictRecord *mask, int32_t top, int32_t left,
                      int32_t bottom, int32_t right) {
  if (picture == nullptr || current_port == nullptr) {
    img_draw_missing(top, left, bottom, right);
    return 0;
  }
  const int32_t v = current_port->origin_v;
  const int32_t h = current_port->origin_h;
  const Rect r{plus(top, v), plus(left, h), plus(bottom, v), plus(right, h)};
  if (!touches_clip(r)) return 1;
  GC gc = image_gc();
  int drawn = 0;
  if (gc != nullptr) {
    XPoint at{};
    Pixmap clip = make_mask(mask, r, &at);
    if (clip != 0) xl_set_clip_mask(gc, clip, at.x, at.y);
    drawn = draw_elements(gc, picture, r);
    release_gc(gc);
    xl_free_pixmap(clip);
  }
  if (!drawn) img_draw_missing(top, left, bottom, right);
  return drawn;
}

// Pictures on the PIXMAP target: an indexed bitmap drawn into a pixmap of
// the screen's depth for other programs, and a pixmap another program
// offers read back into an indexed bitmap, each pixel's colour decoded
// through the visual (its masks on a deep screen).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "graphics/img_record.h"
#include "graphics/pict_index.h"
#include "graphics/visual_rgb.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"
#include "shell/clip_impl.h"

namespace {

// The pixel showing a palette entry: through the masks on a deep screen,
// else black or white by brightness.
unsigned long entry_pixel(const VisualChannels *channels, bool masked, const uint8_t *entry) {
  if (masked) return visual_rgb_to_pixel(channels, entry[0], entry[1], entry[2]);
  const int brightness = entry[0] * 3 + entry[1] * 6 + entry[2];
  return brightness >= 128 * 10 ? xdisplay.white_pixel : xdisplay.black_pixel;
}

}  // namespace

Pixmap clip_pixmap_from_image(Display *display, const ImageRecord *image) {
  if (image == nullptr || image->pixels == nullptr || image->palette == nullptr) return 0;
  const int depth = DefaultDepth(display, DefaultScreen(display));
  XImage *picture = xl_create_image(image->width, image->height, depth);
  if (picture == nullptr) return 0;
  VisualChannels channels{};
  const bool masked = visual_channels(&channels) != 0;
  for (int y = 0; y < image->height; y++) {
    const uint8_t *row = image->pixels + size_t{image->width} * y;
    for (int x = 0; x < image->width; x++) {
      const uint8_t index = row[x] < image->color_count ? row[x] : 0;
      XPutPixel(picture, x, y, entry_pixel(&channels, masked, image->palette + 4 * index));
    }
  }
  const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), image->width,
                                      image->height, static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, picture, 0, 0, 0, 0, image->width, image->height);
  XFreeGC(display, gc);
  XDestroyImage(picture);
  return pixmap;
}

ImageRecord *clip_image_from_pixmap(Display *display, Pixmap pixmap, int32_t size[2]) {
  Window root;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (pixmap == 0 ||
      !XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth))
    return nullptr;
  if (!img_size_acceptable(width, height)) return nullptr;
  XImage *picture = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (picture == nullptr) return nullptr;
  ImageRecord *image = image_record_new(1, width, height);
  if (image != nullptr && !pict_index_pixels(image, picture)) {
    image_record_free(image);
    image = nullptr;
  }
  XDestroyImage(picture);
  if (image != nullptr) {
    size[0] = static_cast<int32_t>(height);
    size[1] = static_cast<int32_t>(width);
  }
  return image;
}

/*
 * Turns indexed bitmaps into X images or one-bit pixmaps and scales X images on the client side.
 * The first request builds the object from the palette and pixels and stores it in the record;
 * later requests return the stored one. Changes to the palette or pixels therefore show only after
 * img_server_release, which clears the stored objects so that the next request builds them again.
 * On colormapped screens the record also holds the cells its image uses.
 */
#include "graphics/img_server.h"

#include <X11/Xutil.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/visual_rgb.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"

namespace {

// The screen pixel of each palette entry: from the visual's masks, or a
// colormap cell the record then holds.
int palette_pixels(ImageRecord *image, unsigned long pixels[IMG_MAX_COLORS]) {
  // When the visual gives channel masks each pixel value is computed and no cells are taken, so
  // image->cells stays null.
  VisualChannels channels{};
  const uint8_t *p = image->palette;
  if (visual_channels(&channels)) {
    for (uint32_t i = 0; i < image->color_count; i++) {
      pixels[i] = visual_rgb_to_pixel(&channels, p[4 * i], p[4 * i + 1], p[4 * i + 2]);
    }
    return 1;
  }
  // One spare entry keeps the request above zero bytes when the palette is empty.
  image->cells = static_cast<unsigned long *>(
      mem_alloc_zero(sizeof(unsigned long) * (image->color_count + 1u)));
  if (image->cells == nullptr) return 0;
  // cell_count grows only when an allocation succeeds, so it can end below color_count, and the
  // release gives back just the cells that were obtained.
  for (uint32_t i = 0; i < image->color_count; i++) {
    XColor c{};
    // Multiplying by 257 spreads 8 bits over X's 16-bit range exactly: 0 stays 0, 128 becomes
    // 32896 and 255 becomes 65535.
    c.red = static_cast<unsigned short>(p[4 * i] * 257);
    c.green = static_cast<unsigned short>(p[4 * i + 1] * 257);
    c.blue = static_cast<unsigned short>(p[4 * i + 2] * 257);
    // A full colormap shows the colour as black rather than failing.
    if (xl_alloc_color(&c)) image->cells[image->cell_count++] = c.pixel;
    pixels[i] = c.pixel;
  }
  return 1;
}

// Writes the pixels into the image buffer row by row: whole words for the
// common pixel sizes in the host's order, the pixel operations otherwise.
void fill_image(const ImageRecord *image, const unsigned long pixels[IMG_MAX_COLORS], XImage *x) {
  // Whole 32-bit words may be stored only when the image and the host agree on byte order;
  // otherwise XPutPixel places the bytes. Single-byte pixels have no order to respect.
  const bool host_order = (x->byte_order == LSBFirst) == xdisplay.host_lsb_first;
  for (int y = 0; y < image->height; y++) {
    const uint8_t *in = image->pixels + size_t{image->width} * y;
    // Rows are stepped by bytes_per_line, since X may pad them beyond the pixels.
    char *row = x->data + size_t(x->bytes_per_line) * y;
    if (x->bits_per_pixel == 32 && host_order) {
      auto *out = reinterpret_cast<uint32_t *>(row);
      for (int i = 0; i < image->width; i++) out[i] = static_cast<uint32_t>(pixels[in[i]]);
    } else if (x->bits_per_pixel == 8) {
      auto *out = reinterpret_cast<uint8_t *>(row);
      for (int i = 0; i < image->width; i++) out[i] = static_cast<uint8_t>(pixels[in[i]]);
    } else {
      for (int i = 0; i < image->width; i++) XPutPixel(x, i, y, pixels[in[i]]);
    }
  }
}

// Copies one pixel of `bytes` bytes.
inline void copy_pixel(char *to, const char *from, int bytes) {
  if (bytes == 4) {
    std::memcpy(to, from, 4);
  } else {
    *to = *from;
  }
}

}  // namespace

XImage *img_server_image(ImageRecord *image) {
  if (image->ximage != nullptr) return image->ximage;
  unsigned long pixels[IMG_MAX_COLORS] = {};
  XImage *x = xl_create_image(image->width, image->height, xdisplay.depth);
  // The palette is resolved only once the image exists, so a failed image takes no colormap cells.
  if (x == nullptr || !palette_pixels(image, pixels)) {
    xl_destroy_image(x);
    return nullptr;
  }
  fill_image(image, pixels, x);
  image->ximage = x;
  return x;
}

Pixmap img_server_bitmap(ImageRecord *image) {
  if (image->pixmap != 0) return image->pixmap;
  XImage *bits = xl_create_bitmap_image(image->width, image->height);
  // Each object is attempted only if the one before it was made, so a non-null gc means that all
  // three exist.
  Pixmap pixmap = bits != nullptr ? xl_create_pixmap(image->width, image->height, 1) : 0;
  GC gc = pixmap != 0 ? xl_create_gc(pixmap) : nullptr;
  if (gc != nullptr) {
    const uint8_t *p = image->palette;
    for (int y = 0; y < image->height; y++) {
      const uint8_t *in = image->pixels + size_t{image->width} * y;
      for (int x = 0; x < image->width; x++) {
        const uint8_t *c = p + 4 * in[x];
        // Only an exact 0, 0, 0 palette entry sets a bit; any other colour, however dark, leaves
        // it clear.
        XPutPixel(bits, x, y, c[0] == 0 && c[1] == 0 && c[2] == 0);
      }
    }
    // A bitmap image is put in the context's colours: set bits as 1.
    xl_set_fill_values(gc, GXcopy, FillSolid, 0, 0, 0, 1, 0);
    xl_put_image(pixmap, gc, bits, 0, 0, 0, 0, image->width, image->height);
    // The record owns the pixmap from here on; the context and the client-side bits are temporary
    // and go on both paths.
    image->pixmap = pixmap;
  } else {
    xl_free_pixmap(pixmap);
  }
  xl_free_gc(gc);
  xl_destroy_image(bits);
  return image->pixmap;
}

void img_server_release(ImageRecord *image) {
  xl_destroy_image(image->ximage);
  image->ximage = nullptr;
  xl_free_pixmap(image->pixmap);
  image->pixmap = 0;
  // The cells are given back while cell_count still holds their number, so the count is reset
  // last.
  if (image->cells != nullptr) xl_free_colors(image->cells, image->cell_count);
  mem_free_and_null(&image->cells);
  image->cell_count = 0;
}

XImage *img_scale_ximage(XImage *image, int width, int height) {
  XImage *scaled = xl_create_image(width, height, image->depth);
  if (scaled == nullptr) return nullptr;
  // Zero marks the pixel sizes that are not copied directly and go through XGetPixel and XPutPixel
  // instead.
  const int bytes = image->bits_per_pixel == 32 ? 4 : image->bits_per_pixel == 8 ? 1 : 0;
  // Source columns of the destination columns, found once.
  int *columns = static_cast<int *>(mem_alloc_raw(sizeof(int) * size_t(width)));
  if (columns == nullptr) {
    xl_destroy_image(scaled);
    return nullptr;
  }
  // The 64-bit product avoids overflow, and as x stays below width the result stays below the
  // source width. Scaling 4 columns to 6 picks 0, 0, 1, 2, 2, 3.
  for (int x = 0; x < width; x++) columns[x] = int(int64_t{image->width} * x / width);
  for (int y = 0; y < height; y++) {
    const int from_y = int(int64_t{image->height} * y / height);
    const char *from = image->data + size_t(image->bytes_per_line) * from_y;
    char *to = scaled->data + size_t(scaled->bytes_per_line) * y;
    for (int x = 0; x < width; x++) {
      if (bytes != 0) {
        // Pixel values are copied as they are, with no colour conversion, because the scaled image
        // was created with the source's depth.
        copy_pixel(to + bytes * x, from + bytes * columns[x], bytes);
      } else {
        XPutPixel(scaled, x, y, XGetPixel(image, columns[x], from_y));
      }
    }
  }
  mem_free_and_null(&columns);
  return scaled;
}

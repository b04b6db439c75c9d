/*
 * Turns a bitmap's palette indexes into device pixels inside an X image. image_map_palette has
 * palette_cells work out four pixels for each palette entry, then write_pixels picks one of the
 * four by position, so colours are looked up once per entry and not per pixel. The X image must be
 * at least as large as the bitmap, since write_pixels does not clip to it.
 */
#include "graphics/image_palette.h"

#include <utility>
#include <vector>

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"

namespace {

// The four pixels of each palette entry by the position in a 2 x 2 cell:
// top-left, top-right, bottom-left, bottom-right.
std::vector<unsigned long> palette_cells(const ImageRecord &image) {
  std::vector<unsigned long> cells(static_cast<size_t>(image.color_count) * 4);
  bool dither = color_plan.budget != 0;
  for (int i = 0; i < image.color_count; i++) {
    const uint8_t *entry = image.palette + 4 * i;
    unsigned long *cell = &cells[static_cast<size_t>(i) * 4];
    if (dither) {
      color_dither_2x2(entry[0], entry[1], entry[2], cell);
      continue;
    }
    // The colour is packed with red lowest: red 255, green 128, blue 0 gives 0x80FF.
    unsigned long pixel = color_pixel(entry[0] | entry[1] << 8 | entry[2] << 16);
    cell[0] = cell[1] = cell[2] = cell[3] = pixel;
  }
  return cells;
}

// Stores a pixel of 2, 3 or 4 bytes in the image's byte order.
void store_pixel(uint8_t *at, unsigned long pixel, int bytes, bool msb_first) {
  for (int i = 0; i < bytes; i++) {
    // For 0x123456 in 3 bytes, most significant first stores 12 34 56, the other order 56 34 12.
    int shift = 8 * (msb_first ? bytes - 1 - i : i);
    at[i] = static_cast<uint8_t>(pixel >> shift);
  }
}

void write_pixels(XImage *x, const ImageRecord &image, const std::vector<unsigned long> &cells) {
  // 0 sends the pixels through XPutPixel, which handles layouts that are not whole bytes.
  int bytes = x->format == ZPixmap && x->bits_per_pixel % 8 == 0 ? x->bits_per_pixel / 8 : 0;
  bool msb_first = x->byte_order == MSBFirst;
  for (int y = 0; y < image.height; y++) {
    const uint8_t *indexes = image.pixels + static_cast<size_t>(y) * image.width;
    auto *row = reinterpret_cast<uint8_t *>(x->data) + static_cast<size_t>(y) * x->bytes_per_line;
    for (int col = 0; col < image.width; col++) {
      // An index beyond the palette falls back to entry 0, so the lookup stays inside cells.
      int index = indexes[col] < image.color_count ? indexes[col] : 0;
      // Entry 5 at column 3 of row 2 reads cells[20 + 0 + 1], its top-right pixel.
      unsigned long pixel = cells[static_cast<size_t>(index) * 4 + (y & 1) * 2 + (col & 1)];
      if (bytes == 1)
        row[col] = static_cast<uint8_t>(pixel);
      else if (bytes > 1)
        store_pixel(row + col * bytes, pixel, bytes, msb_first);
      else
        XPutPixel(x, col, y, pixel);
    }
  }
}

}  // namespace

void image_map_palette(ImageRecord *image, int swap) {
  XImage *x = image->ximage;
  if (x == nullptr || x->data == nullptr || image->pixels == nullptr || image->color_count == 0)
    return;
  // The entries are exchanged in the record itself, so the new order outlasts the call and a
  // second swap undoes it.
  if (swap && xdisplay.copy_inverted_bug && xdisplay.black_pixel == 0 && image->color_count == 2)
    for (int i = 0; i < 4; i++) std::swap(image->palette[i], image->palette[4 + i]);
  write_pixels(x, *image, palette_cells(*image));
}

XImage *image_create_ximage(char *data, int width, int height, int depth) {
  int pad = xdisplay.bitmap_pad != 0 ? xdisplay.bitmap_pad : 32;
  return xl_create_zimage(xdisplay.display, xdisplay.visual, static_cast<unsigned>(depth), data,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), pad);
}

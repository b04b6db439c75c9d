/*
 * Writes a picture into the PostScript text at a mapped rectangle. An EPS element is embedded as
 * it stands, scaled from its bounding box; otherwise the bitmap becomes hexadecimal image data, in
 * colour or grey as the current port asks. A usable mask adds a clip around the whole picture and,
 * for a bitmap only, an imagemask after the image. Sizes come from fitted_size, and all output
 * goes through the device's append functions.
 */
#include "print/ps_picture.h"

#include <cmath>

#include "foundation/rect_point.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "sheet/picture_fit.h"

namespace {

// Numbers the embedded documents but also advances for bitmaps and once more for their masks, and
// is not reset here: an EPS placed after one masked bitmap is EPS#03.
int32_t eps_counter;

// Hexadecimal digits gathered into lines, so that image data is not
// formatted byte by byte: a line feed after every `per_line` units.
struct HexLines {
  char buffer[512];
  int used;
  int units;
  int per_line;
};

void hex_flush(HexLines *h) {
  ps_out_bytes(h->buffer, h->used);
  h->used = 0;
}

void hex_byte(HexLines *h, uint8_t byte) {
  static const char digits[] = "0123456789abcdef";
  // Flushing above 508 leaves space for two digits and the line feed hex_unit_end adds without a
  // check: at most 511 of the 512 bytes are used.
  if (h->used > int(sizeof h->buffer) - 4) hex_flush(h);
  h->buffer[h->used++] = digits[byte >> 4];
  h->buffer[h->used++] = digits[byte & 15];
}

// Ends one unit (a pixel's bytes, a mask byte).
void hex_unit_end(HexLines *h) {
  if (++h->units % h->per_line == 0) h->buffer[h->used++] = '\n';
}

// 0.30 red + 0.59 green + 0.11 blue, truncated; in integers, so that
// white stays 255.
uint8_t grey_level(const uint8_t *rgb) {
  return uint8_t((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100);
}

const ImageRecord *bitmap_of(const PictRecord *picture) {
  const PictElement *e = pict_find_kind(picture, PICT_KIND_BITMAP);
  return e != nullptr ? static_cast<const ImageRecord *>(e->data) : nullptr;
}

// The fitted size in port pixels; a picture of natural size (given at the
// screen's resolution) is counted at the port's.
void fitted_size(const PictRecord *picture, Rect r, int32_t *w, int32_t *h) {
  // Works on a copy, so the caller's record keeps its size. A natural width of 200 on a 96 dpi
  // screen becomes 150 on a 72 dpi port.
  PictRecord sized = *picture;
  const int screen = xdisplay.dpi_x > 0 ? xdisplay.dpi_x : 96;
  if ((picture->flags & PICT_NATURAL) && current_port->resolution_x > 0) {
    const double ratio = double(current_port->resolution_x) / screen;
    sized.width = int32_t(std::lround(picture->width * ratio));
    sized.height = int32_t(std::lround(picture->height * ratio));
  }
  picture_fit_rect(&sized, &r, w, h);
}

// The mask's bitmap when it is a one-bit mask (the form the screen draws
// masks from too), else null.
const ImageRecord *usable_mask(const PictRecord *mask) {
  if (mask == nullptr) return nullptr;
  const ImageRecord *bits = bitmap_of(mask);
  return bits != nullptr && bits->mode == IMG_MODE_BITMAP ? bits : nullptr;
}

int embed_eps(const EpsRecord *eps, int32_t length, const Rect &r, int32_t w, int32_t h) {
  EpsBox box{};
  EpsBox points{};
  if (eps->text == nullptr || !ps_read_eps_bounding_box(eps->text, &box)) return 0;
  // The corner is moved in the document's own units, points.
  ps_read_eps_bounding_box_at(eps->text, 72, 72, &points);
  const double unit = double(current_port->resolution_x > 0 ? current_port->resolution_x : 72) / 72;
  // An empty box counts as one unit wide or high, since the scale below divides by it.
  const int32_t box_w = box.right - box.left != 0 ? box.right - box.left : 1;
  const int32_t box_h = box.bottom - box.top != 0 ? box.bottom - box.top : 1;
  ps_out_reserve(255);
  // The origin moves to the rectangle's bottom left, one point becomes `unit` port pixels, and the
  // matrix undoes the page's downward y, because EPS drawings have y going up.
  ps_out("BEPSF\n%d %d TR\n%.3z %.3z SL\n[1 0 0 -1 0 0] CN\n", r.left, r.bottom, unit, unit);
  ps_out("%.3z %.3z SL\n-%d -%d TR\n", double(w) / box_w, double(h) / box_h, points.left,
         points.top);
  ps_out("%%%%BeginDocument: EPS#%02d\n", eps_counter);
  // Appended raw, because the percent signs in the text would be read as formats by ps_out.
  ps_out_bytes(eps->text, length);
  ps_out_reserve(255);
  ps_out("%%%%EndDocument\nEEPSF\n");
  return 1;
}

void write_pixels(const ImageRecord *image) {
  const bool colour = current_port->color_flag != 0;
  // The units are pixels: 13 colour pixels make lines of 78 digits, 40 grey ones lines of 80.
  HexLines hex{{}, 0, 0, colour ? 13 : 40};
  const int64_t count = int64_t{image->width} * image->height;
  for (int64_t i = 0; i < count; i++) {
    // Pixels are indexes into a palette of four-byte entries, of which the first three are red,
    // green and blue.
    const uint8_t *c = image->palette + 4 * image->pixels[i];
    if (colour) {
      hex_byte(&hex, c[0]);
      hex_byte(&hex, c[1]);
      hex_byte(&hex, c[2]);
    } else {
      hex_byte(&hex, grey_level(c));
    }
    hex_unit_end(&hex);
  }
  hex_flush(&hex);
}

void write_image(const ImageRecord *image, const Rect &r, int32_t w, int32_t h) {
  const int iw = image->width, ih = image->height;
  ps_out_reserve(255);
  ps_out("GS\n%d %d TR\n%d %d SL\n/picstr %d string def\n", r.left, r.bottom, w, h, iw);
  // With y going down, the scaled picture covers y from -1 to 0. The matrix takes -1 to row 0 and
  // 0 to row ih, so the first row stands at the top.
  ps_out("%d %d 8 [%d 0 0 %d 0 %d] {currentfile picstr readhexstring pop}\n", iw, ih, iw, ih, ih);
  ps_out(current_port->color_flag ? "false 3\ncolorimage\n" : "image\n");
  // The operator reads its data from the file right behind it, so nothing may be written in
  // between. The pixel bytes must also match the operator chosen above: three for colorimage, one
  // for image.
  write_pixels(image);
  ps_out("\nGR\n");
}

// Mask bits: red of 128 or more is 1, rows padded to whole bytes.
void write_mask_bits(const ImageRecord *mask) {
  HexLines hex{{}, 0, 0, 40};
  for (int y = 0; y < mask->height; y++) {
    const uint8_t *row = mask->pixels + size_t{mask->width} * y;
    for (int x = 0; x < mask->width; x += 8) {
      uint8_t byte = 0;
      // A row 10 pixels wide gives two bytes; the second uses only its top two bits and the other
      // six stay 0.
      for (int bit = 0; bit < 8 && x + bit < mask->width; bit++)
        if (mask->palette[4 * row[x + bit]] >= 128) byte |= uint8_t(0x80 >> bit);
      hex_byte(&hex, byte);
      hex_unit_end(&hex);
    }
  }
  hex_flush(&hex);
}

void write_mask(const ImageRecord *mask, const Rect &r, int32_t w, int32_t h) {
  const int m = mask->width, n = mask->height;
  eps_counter++;
  ps_out_reserve(255);
  ps_out("GS\n%d %d TR\n%d %d SL\n/picstr %d string def\n", r.left, r.bottom, w, h, (m + 7) / 8);
  // For a mask 10 wide, 16 columns are declared but the matrix scales by 10, so the six padding
  // columns fall past the right edge. With `true`, 1 bits paint in the current colour and 0 bits
  // leave the image as it is.
  ps_out("%d %d true [%d 0 0 %d 0 %d] {currentfile picstr readhexstring pop} imagemask\n",
         (m + 7) / 8 * 8, n, m, n, n);
  write_mask_bits(mask);
  ps_out("\nGR\n");
}

// Chooses the form to write: EPS first, then EPS with a preview, then the bitmap. Gives 0 when
// there is none of these, or when the EPS has no text or bounding box; it does not fall back to
// the bitmap then.
int place(const PictRecord *picture, const PictRecord *mask_picture, const ImageRecord *mask,
          const Rect &r) {
  int32_t w = 0, h = 0;
  fitted_size(picture, r, &w, &h);
  eps_counter++;
  const PictElement *eps = pict_find_kind(picture, PICT_KIND_EPS);
  if (eps == nullptr) eps = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  if (eps != nullptr)
    return embed_eps(static_cast<const EpsRecord *>(eps->data), eps->length, r, w, h);
  const ImageRecord *image = bitmap_of(picture);
  if (image == nullptr) return 0;
  write_image(image, r, w, h);
  if (mask == nullptr) return 1;
  int32_t mw = 0, mh = 0;
  // The mask is fitted by its own size, so it covers the image exactly only when both fit the
  // rectangle alike.
  fitted_size(mask_picture, r, &mw, &mh);
  write_mask(mask, r, mw, mh);
  return 1;
}

}  // namespace

int32_t ps_eps_counter() { return eps_counter; }

int ps_draw_picture(const PictRecord *picture, const PictRecord *mask_picture, int32_t top,
                    int32_t left, int32_t bottom, int32_t right) {
  if (picture == nullptr) return 0;
  const Rect r = ps_map_rect(top, left, bottom, right);
  const ImageRecord *mask = usable_mask(mask_picture);
  if (mask != nullptr) {
    ps_out_reserve(80);
    // The clip lies one unit inside each edge: a rectangle from 10 to 110 is clipped to 11 to 109.
    ps_out("GS\n%d %d %d %d CR\n", r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }
  const int placed = place(picture, mask_picture, mask, r);
  // Closes the GS written above even when nothing was placed; that pair is not on the device's
  // clip stack, so nothing else would close it.
  if (mask != nullptr) ps_out("GR\n");
  return placed;
}

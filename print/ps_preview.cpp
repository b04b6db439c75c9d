// The one-bit preview section of a one-page rendering, for programs that
// show EPS pages without a PostScript interpreter.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/device_context.h"
#include "graphics/img_record.h"
#include "graphics/port.h"
#include "print/ps_output.h"
#include "print/ps_picture.h"

namespace {

// Bytes on one data line of the section.
constexpr int32_t LINE_BYTES = 39;
// Grey levels below this are black.
constexpr int BLACK_BELOW = 128;

struct PageDraw {
  PsPageFn page_fn;
  void *user;
};

// The routine's return value is dropped, and the page number lives in a local, so what the routine
// writes to it goes no further.
void draw_first_page(Port *port, void *user) {
  const auto *draw = static_cast<const PageDraw *>(user);
  int32_t page = 1;
  draw->page_fn(port, &page, draw->user);
}

// Packs the image's dark pixels, the grey test made once per colour.
PreviewBitmap *pack(const ImageRecord *image) {
  auto *bitmap = static_cast<PreviewBitmap *>(mem_alloc_zero(sizeof(PreviewBitmap)));
  // Rounds the width up to whole bytes: 100 pixels need 13 bytes, and the last four bits stay 0.
  const int32_t row_bytes = (image->width + 7) / 8;
  const size_t size = size_t(row_bytes) * image->height;
  if (bitmap == nullptr ||
      (bitmap->rows = static_cast<uint8_t *>(mem_alloc_zero(size))) == nullptr) {
    mem_free_and_null(&bitmap);
    return nullptr;
  }
  // Palette entries lie four bytes apart and the fourth byte is not read. The weights add up to
  // 100, so (255, 255, 255) keeps 255 and is white, while (255, 0, 0) gives 76 and is black.
  // Indices from color_count up stay false, that is white.
  bool black[IMG_MAX_COLORS] = {};
  for (int i = 0; i < image->color_count; i++) {
    const uint8_t *c = image->palette + 4 * i;
    black[i] = (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100 < BLACK_BELOW;
  }
  bitmap->width = image->width;
  bitmap->height = image->height;
  for (int y = 0; y < image->height; y++) {
    const uint8_t *from = image->pixels + size_t{image->width} * y;
    uint8_t *to = bitmap->rows + size_t(row_bytes) * y;
    // Only black pixels are written, as the rows start zeroed: pixel 10 sets bit 0x20 of byte 1.
    for (int x = 0; x < image->width; x++)
      if (black[from[x]]) to[x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  return bitmap;
}

}  // namespace

PreviewBitmap *preview_bitmap_make(Port *port, PsPageFn page_fn, void *user) {
  DeviceOps *saved = dev_ops;
  PageDraw draw{page_fn, user};
  ImageRecord *image = dc_render_window(port, draw_first_page, &draw);
  // Put back before the null test, so that a failed rendering leaves the caller's device table
  // selected too.
  dev_ops = saved;
  if (image == nullptr) return nullptr;
  PreviewBitmap *bitmap = pack(image);
  image_record_free(image);
  return bitmap;
}

void preview_bitmap_free(PreviewBitmap *bitmap) {
  if (bitmap == nullptr) return;
  mem_free_and_null(&bitmap->rows);
  mem_free_and_null(&bitmap);
}

void ps_write_preview_bitmap(const PreviewBitmap *bitmap) {
  const int64_t total = int64_t{(bitmap->width + 7) / 8} * bitmap->height;
  // Data lines run on across row ends, so only the last can be short: 100 by 50 pixels make 13 *
  // 50 = 650 bytes, written as 17 lines.
  const int64_t lines = total > 0 ? (total + LINE_BYTES - 1) / LINE_BYTES : 1;
  ps_out_reserve(255);
  ps_out("%%%%BeginPreview: %d %d 1 %d\n", bitmap->width, bitmap->height, int32_t(lines));
  static const char digits[] = "0123456789abcdef";
  for (int64_t at = 0; at < total; at += LINE_BYTES) {
    // Room for the percent sign, 78 hex digits and the newline, with one byte to spare.
    char line[2 + 2 * LINE_BYTES + 1];
    int used = 0;
    line[used++] = '%';
    for (int64_t i = at; i < total && i < at + LINE_BYTES; i++) {
      line[used++] = digits[bitmap->rows[i] >> 4];
      line[used++] = digits[bitmap->rows[i] & 15];
    }
    line[used++] = '\n';
    ps_out_bytes(line, used);
  }
  ps_out_reserve(255);
  ps_out("%%%%EndPreview\n");
}

void ps_write_eps_preview(Port *port, PsPageFn page_fn, void *user) {
  PreviewBitmap *bitmap = preview_bitmap_make(port, page_fn, user);
  if (bitmap == nullptr) return;
  ps_write_preview_bitmap(bitmap);
  preview_bitmap_free(bitmap);
}

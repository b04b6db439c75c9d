// A picture's pixel image encoded as a GIF element, as exports and named
// pictures take it.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

int (*gif_writer)(void *, const GifEncodeOps *, GifOutputFn) = write_gif;

namespace {

enum { PALETTE_ENTRY = 4 };

// One export's state, handed to the encoder as its `object`: the callbacks read pixels through
// `image`, while gif_output collects the encoded bytes in `block`.
struct GifExport {
  const ImageRecord *image;
  uint8_t *block;
  size_t length;
};

int gif_image_info(void *object, int32_t *width, int32_t *height, int32_t *colors) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  *width = image->width;
  *height = image->height;
  *colors = image->color_count;
  return 1;
}

int gif_palette(void *object, uint8_t *palette) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  // Palette entries are 4 bytes apart on both sides, but just the three colour bytes are copied;
  // the fourth byte of the encoder's entry keeps its value.
  for (int c = 0; c < image->color_count; c++)
    std::memcpy(palette + c * PALETTE_ENTRY, image->palette + c * PALETTE_ENTRY, 3);
  return 1;
}

int gif_row(void *object, int32_t n, uint8_t *row) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  // Rows outside the image are refused, as the offset below would leave the pixel block.
  if (n < 0 || n >= image->height) return 0;
  std::memcpy(row, image->pixels + size_t{image->width} * static_cast<size_t>(n), image->width);
  return 1;
}

// Appends a chunk by growing the block to the exact new size: after 100 bytes, a chunk of 50 lands
// at offset 100 and makes the length 150. The length moves on only after the copy, so it counts
// stored bytes.
int gif_output(void *object, const uint8_t *bytes, int32_t length) {
  auto *out = static_cast<GifExport *>(object);
  if (length < 0) return 0;
  const size_t grown = out->length + static_cast<size_t>(length);
  if (!mem_resize(&out->block, out->length, grown)) return 0;
  std::memcpy(out->block + out->length, bytes, static_cast<size_t>(length));
  out->length = grown;
  return 1;
}

const GifEncodeOps kGifOps = {gif_image_info, gif_palette, gif_row};

}  // namespace

int export_picture_gif(PictRecord *picture) {
  const PictElement *bitmap = pict_find_kind(picture, PICT_KIND_BITMAP);
  if (bitmap == nullptr) return 0;
  if (pict_has_kind(picture, PICT_KIND_STORED)) return 1;
  const auto *image = static_cast<const ImageRecord *>(bitmap->data);
  // This must come before encoding, because gif_row and gif_palette index the blocks by the
  // record's own sizes.
  if (!image_record_valid(image, bitmap->length)) return 0;
  GifExport out{image, nullptr, 0};
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  // The size is checked after encoding because an element's length is a signed 32-bit number. On
  // any failure here the picture's list is still untouched, so only the two local blocks need
  // freeing.
  if (element == nullptr || !gif_writer(&out, &kGifOps, gif_output) || out.length > INT32_MAX) {
    mem_free_and_null(&element);
    mem_free_and_null(&out.block);
    return 0;
  }
  // The block now belongs to the element, and the element to the picture once appended. Its free
  // function stays null from the zeroed allocation, as for other raw blocks.
  element->data = out.block;
  element->length = static_cast<int32_t>(out.length);
  element->kind = PICT_KIND_STORED;
  pict_append_element(picture, element);
  return 1;
}

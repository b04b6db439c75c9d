/*
 * Builds an indexed bitmap from an X image, making the palette during the scan. Each pixel value
 * is fetched, turned into a 24-bit colour and looked up in a hash table, which gives out palette
 * indexes in order of first appearance. The working tables live on the heap for one call. Pixels
 * are written as the scan goes, but the palette and colour count are replaced only at full
 * success, so after a failure the bitmap may hold new indexes beside its old palette.
 */
#include "graphics/pict_index.h"

#include <X11/Xutil.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/visual_rgb.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"

namespace {

// Open addressing over 24-bit colours; twice the palette's most entries.
constexpr uint32_t HASH_SIZE = 512;
// A 24-bit colour cannot equal this, and as its four bytes are alike, memset can fill the whole
// key table with it.
constexpr uint32_t EMPTY = 0xffffffff;

struct PaletteBuilder {
  uint32_t keys[HASH_SIZE];  // colour, or EMPTY
  uint8_t index[HASH_SIZE];
  uint32_t count;
  uint8_t *palette;  // IMG_MAX_COLORS x 4 bytes
};

// The colour's palette index, appending it when new; -1 when the palette
// is full.
int index_of(PaletteBuilder *b, uint32_t rgb) {
  // Multiplicative hashing: the top 9 bits of the 32-bit product give a slot from 0 to 511, so the
  // shift must change if HASH_SIZE does. Colour 1 lands in slot 316.
  uint32_t slot = (rgb * 2654435761u) >> 23;
  // Linear probing. The loop must end, because at most 256 of the 512 slots are ever taken.
  while (b->keys[slot] != EMPTY) {
    if (b->keys[slot] == rgb) return b->index[slot];
    slot = (slot + 1) % HASH_SIZE;
  }
  // Tested only after the search, so a full palette still serves the colours it already has.
  if (b->count >= IMG_MAX_COLORS) return -1;
  b->keys[slot] = rgb;
  b->index[slot] = static_cast<uint8_t>(b->count);
  uint8_t *entry = b->palette + 4 * b->count;
  // Red is the lowest byte: 0x332211 is stored as 0x11, 0x22, 0x33, 0.
  entry[0] = static_cast<uint8_t>(rgb);
  entry[1] = static_cast<uint8_t>(rgb >> 8);
  entry[2] = static_cast<uint8_t>(rgb >> 16);
  entry[3] = 0;
  return static_cast<int>(b->count++);
}

// The RGB of each colormap entry (at most 256), queried in one request.
void colormap_rgb(uint32_t rgb[IMG_MAX_COLORS]) {
  XColor colors[IMG_MAX_COLORS];
  // A map size of zero or less, or of 256 or more, becomes 256. With a smaller map the rest of the
  // table keeps the zeros it was allocated with.
  const int count = xdisplay.map_entries > 0 && xdisplay.map_entries < int(IMG_MAX_COLORS)
                        ? xdisplay.map_entries
                        : int(IMG_MAX_COLORS);
  for (int i = 0; i < count; i++) colors[i].pixel = static_cast<unsigned long>(i);
  xl_query_colors(colors, count);
  for (int i = 0; i < count; i++) {
    // X gives 16 bits a channel and the high byte is kept, so 0xabcd becomes 0xab.
    rgb[i] =
        (colors[i].red >> 8) | (colors[i].green >> 8) << 8 | uint32_t(colors[i].blue >> 8) << 16;
  }
}

// The RGB of a pixel: through the masks when the visual has them, else
// from the colormap table.
struct PixelDecoder {
  VisualChannels channels;
  bool masked;
  uint32_t table[IMG_MAX_COLORS];
  unsigned long last_pixel;  // runs of one colour are decoded once
  uint32_t last_rgb;
};

uint32_t rgb_of(PixelDecoder *d, unsigned long pixel) {
  // The mask keeps the lookup inside the 256 entries whatever the pixel value.
  if (!d->masked) return d->table[pixel & 0xff];
  if (pixel != d->last_pixel) {
    d->last_pixel = pixel;
    d->last_rgb = visual_pixel_to_rgb(&d->channels, pixel);
  }
  return d->last_rgb;
}

// Reads the two common layouts directly and leaves the rest to XGetPixel, which is slower. The
// 32-bit path needs the image's byte order to match the host's, as the bytes are copied unswapped.
unsigned long pixel_at(const XImage *image, int x, int y) {
  const char *row = image->data + size_t(image->bytes_per_line) * y;
  if (image->bits_per_pixel == 8) return static_cast<uint8_t>(row[x]);
  if (image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == xdisplay.host_lsb_first) {
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  return XGetPixel(const_cast<XImage *>(image), x, y);
}

}  // namespace

int pict_index_pixels(ImageRecord *bitmap, XImage *image) {
  auto *builder = static_cast<PaletteBuilder *>(mem_alloc_zero(sizeof(PaletteBuilder)));
  auto *decoder = static_cast<PixelDecoder *>(mem_alloc_zero(sizeof(PixelDecoder)));
  uint8_t *palette = static_cast<uint8_t *>(mem_alloc_zero(IMG_MAX_COLORS * 4));
  int ok = builder != nullptr && decoder != nullptr && palette != nullptr;
  if (ok) {
    std::memset(builder->keys, 0xff, sizeof builder->keys);
    builder->palette = palette;
    // An image of depth 8 or less goes through the colormap table even when the visual has masks.
    decoder->masked = visual_channels(&decoder->channels) && image->depth > 8;
    decoder->last_pixel = ~0ul;
    if (!decoder->masked) colormap_rgb(decoder->table);
    for (int y = 0; ok && y < bitmap->height; y++) {
      uint8_t *out = bitmap->pixels + size_t{bitmap->width} * y;
      for (int x = 0; ok && x < bitmap->width; x++) {
        const int index = index_of(builder, rgb_of(decoder, pixel_at(image, x, y)));
        ok = index >= 0;
        out[x] = static_cast<uint8_t>(index);
      }
    }
  }
  if (ok) {
    // The bitmap takes over the new palette. Clearing the local pointer keeps the shared clean-up
    // below from freeing it.
    mem_free_and_null(&bitmap->palette);
    bitmap->palette = palette;
    bitmap->color_count = static_cast<uint16_t>(builder->count);
    palette = nullptr;
  }
  mem_free_and_null(&palette);
  mem_free_and_null(&builder);
  mem_free_and_null(&decoder);
  return ok;
}

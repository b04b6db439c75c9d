// Sun raster files: standard and byte-encoded, depth 1 and 8. Every size
// is checked against the data before anything is read or allocated, and
// run-length expansion stops at the image's own size.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

constexpr uint32_t RAS_MAGIC = 0x59a66a95;
constexpr uint32_t RAS_HEAD_BYTES = 32;
constexpr uint32_t RAS_STANDARD = 1;
constexpr uint32_t RAS_BYTE_ENCODED = 2;
constexpr uint32_t RAS_MAP_RAW = 2;  // a colour map we cannot read
constexpr uint8_t RAS_ESCAPE = 0x80;

struct RasHead {
  uint32_t magic, width, height, depth, length, type, map_type, map_length;
};

uint32_t get_u32_be(const uint8_t *p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool head_acceptable(const RasHead &h) {
  return h.magic == RAS_MAGIC && img_size_acceptable(h.width, h.height) &&
         (h.depth == 1 || h.depth == 8) && (h.type == RAS_STANDARD || h.type == RAS_BYTE_ENCODED) &&
         h.map_type != RAS_MAP_RAW;
}

// Rows are padded to 16 bits.
uint64_t row_bytes(const RasHead &h) {
  return h.depth == 1 ? (uint64_t{h.width} + 15) / 16 * 2 : uint64_t{h.width} + (h.width & 1);
}

// The palette's entry count: the map's (a third of its length each for
// red, green and blue), or white and black when there is no usable map. 0
// when the map has more entries than an image may.
uint32_t palette_size(const RasHead &h) {
  if (h.map_type == 0 || h.map_length < 6) return 2;
  uint32_t n = h.map_length / 3;
  return n <= IMG_MAX_COLORS ? n : 0;
}

void fill_palette(const RasHead &h, const uint8_t *map, ImageRecord *image) {
  uint8_t *p = image->palette;
  if (h.map_type == 0 || h.map_length < 6) {
    const uint8_t white_black[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(p, white_black, sizeof white_black);
    return;
  }
  const uint32_t n = image->color_count;
  for (uint32_t i = 0; i < n; i++) {
    p[i * 4] = map[i];
    p[i * 4 + 1] = map[n + i];
    p[i * 4 + 2] = map[2 * n + i];
  }
}

// Expands byte-encoded data into `out` (`size` bytes). 1 when it filled
// `out` exactly; expansion never writes beyond it.
int expand_runs(const uint8_t *in, uint64_t in_length, uint8_t *out, uint64_t size) {
  uint64_t i = 0;
  uint64_t o = 0;
  while (o < size && i < in_length) {
    uint8_t b = in[i++];
    if (b != RAS_ESCAPE) {
      out[o++] = b;
      continue;
    }
    if (i >= in_length) return 0;
    uint64_t count = in[i++];
    if (count == 0) {
      out[o++] = RAS_ESCAPE;
      continue;
    }
    if (i >= in_length) return 0;
    uint8_t value = in[i++];
    count++;
    if (count > size - o) count = size - o;
    std::memset(out + o, value, count);
    o += count;
  }
  return o == size;
}

// Unpacks the padded rows into palette indexes; 0 when an index is beyond
// the palette.
int unpack_rows(const RasHead &h, const uint8_t *rows, ImageRecord *image) {
  const uint64_t stride = row_bytes(h);
  for (uint32_t y = 0; y < h.height; y++) {
    const uint8_t *row = rows + stride * y;
    uint8_t *out = image->pixels + uint64_t{h.width} * y;
    if (h.depth == 1) {
      for (uint32_t x = 0; x < h.width; x++) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    } else {
      std::memcpy(out, row, h.width);
    }
  }
  return image_indexes_valid(image);
}

// The image of a well-formed file, or null.
ImageRecord *decode(const RasHead &h, const uint8_t *data, uint64_t length) {
  const uint64_t map_end = uint64_t{RAS_HEAD_BYTES} + h.map_length;
  const uint64_t expected = row_bytes(h) * h.height;
  uint64_t stored = h.length;
  if (stored == 0) {
    if (h.type == RAS_BYTE_ENCODED) return nullptr;
    stored = expected;
  }
  const uint32_t colors = palette_size(h);
  if (colors == 0 || map_end > length || stored > length - map_end) return nullptr;
  if (h.type == RAS_STANDARD && stored < expected) return nullptr;
  ImageRecord *image = image_record_new(colors, h.width, h.height);
  if (image == nullptr) return nullptr;
  fill_palette(h, data + RAS_HEAD_BYTES, image);
  const uint8_t *rows = data + map_end;
  uint8_t *expanded = nullptr;
  bool ok = true;
  if (h.type == RAS_BYTE_ENCODED) {
    expanded = static_cast<uint8_t *>(mem_alloc_raw(expected));
    ok = expanded != nullptr && expand_runs(rows, stored, expanded, expected);
    rows = expanded;
  }
  ok = ok && unpack_rows(h, rows, image);
  mem_free_and_null(&expanded);
  if (!ok) {
    image_record_free(image);
    return nullptr;
  }
  return image;
}

}  // namespace

int img_decode_sunraster(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (length < static_cast<int32_t>(RAS_HEAD_BYTES)) return 0;
  uint32_t words[8];
  for (int i = 0; i < 8; i++) words[i] = get_u32_be(data + 4 * i);
  const RasHead h{words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
  if (!head_acceptable(h)) return 0;
  ImageRecord *image = decode(h, data, static_cast<uint64_t>(length));
  if (image == nullptr) return 0;
  image->mode = IMG_MODE_XIMAGE;
  PictElement *element = img_bitmap_element(image);
  if (element == nullptr) return 0;
  img_attach(picture, element, h.width, h.height, PICT_NATURAL);
  return 1;
}

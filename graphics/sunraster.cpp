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

bool has_map(const RasHead &h) { return h.map_type != 0 && h.map_length >= 6; }

// The palette's entry count: the map's (a third of its length each for
// red, green and blue); without a usable map white and black at depth 1
// and the 256 greys from black at depth 8, as Sun's grey images are
// written. 0 when the map has more entries than an image may.
uint32_t palette_size(const RasHead &h) {
  if (!has_map(h)) return h.depth == 1 ? 2 : IMG_MAX_COLORS;
  uint32_t n = h.map_length / 3;
  return n <= IMG_MAX_COLORS ? n : 0;
}

void fill_palette(const RasHead &h, const uint8_t *map, ImageRecord *image) {
  uint8_t *p = image->palette;
  if (!has_map(h) && h.depth == 1) {
    const uint8_t white_black[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(p, white_black, sizeof white_black);
    return;
  }
  if (!has_map(h)) {
    for (uint32_t i = 0; i < IMG_MAX_COLORS; i++)
      p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = static_cast<uint8_t>(i);
    return;
  }
  const uint32_t n = image->color_count;
  for (uint32_t i = 0; i < n; i++) {
    p[i * 4] = map[i];
    p[i * 4 + 1] = map[n + i];
    p[i * 4 + 2] = map[2 * n + i];
  }
}

// Runs are short: eight bytes at a time, which the compiler keeps as
// plain stores rather than a string instruction that is slow to start.
void fill_run(uint8_t *out, uint8_t value, uint64_t count) {
  const uint64_t pattern = value * 0x0101010101010101ull;
  uint64_t k = 0;
  for (; k + 8 <= count; k += 8) std::memcpy(out + k, &pattern, 8);
  for (; k < count; k++) out[k] = value;
}

// One padded row into palette indexes.
void unpack_row(const RasHead &h, const uint8_t *row, ImageRecord *image, uint32_t y) {
  uint8_t *out = image->pixels + uint64_t{h.width} * y;
  if (h.depth == 1) {
    for (uint32_t x = 0; x < h.width; x++) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  } else {
    std::memcpy(out, row, h.width);
  }
}

// Expanded bytes gathered a row at a time, each full row unpacked at once,
// so that no buffer of the whole image is needed.
struct RowSink {
  const RasHead &h;
  ImageRecord *image;
  uint8_t *row;  // one padded row
  uint64_t stride;
  uint64_t filled;
  uint32_t y;  // rows done
};

void sink_put(RowSink *sink, uint8_t value, uint64_t count) {
  while (count > 0 && sink->y < sink->h.height) {
    const uint64_t n = count < sink->stride - sink->filled ? count : sink->stride - sink->filled;
    fill_run(sink->row + sink->filled, value, n);
    sink->filled += n;
    count -= n;
    if (sink->filled == sink->stride) {
      unpack_row(sink->h, sink->row, sink->image, sink->y++);
      sink->filled = 0;
    }
  }
}

// Expands byte-encoded data into the image's rows. 1 when it filled every
// row; expansion stops at the image's size.
int expand_runs(const RasHead &h, const uint8_t *in, uint64_t in_length, ImageRecord *image) {
  RowSink sink{h, image, static_cast<uint8_t *>(mem_alloc_raw(row_bytes(h))), row_bytes(h), 0, 0};
  if (sink.row == nullptr) return 0;
  uint64_t i = 0;
  bool ok = true;
  while (ok && sink.y < h.height && i < in_length) {
    const uint8_t b = in[i++];
    if (b != RAS_ESCAPE) {
      sink_put(&sink, b, 1);
    } else if (i < in_length && in[i] == 0) {
      i++;
      sink_put(&sink, RAS_ESCAPE, 1);
    } else if (i + 1 < in_length) {
      sink_put(&sink, in[i + 1], uint64_t{in[i]} + 1);
      i += 2;
    } else {
      ok = false;  // an escape cut off by the end of the data
    }
  }
  mem_free_and_null(&sink.row);
  return ok && sink.y == h.height;
}

// Unpacks standard data, row by row where it lies.
void unpack_rows(const RasHead &h, const uint8_t *rows, ImageRecord *image) {
  const uint64_t stride = row_bytes(h);
  for (uint32_t y = 0; y < h.height; y++) unpack_row(h, rows + stride * y, image, y);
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
  bool ok = true;
  if (h.type == RAS_BYTE_ENCODED) {
    ok = expand_runs(h, rows, stored, image);
  } else {
    unpack_rows(h, rows, image);
  }
  // Every index must lie inside the palette.
  if (!ok || !image_indexes_valid(image)) {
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

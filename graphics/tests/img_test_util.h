// Helpers of the image tests: fixture files, pictures and Sun raster
// files built byte by byte.
#ifndef VORLA_GRAPHICS_TESTS_IMG_TEST_UTIL_H
#define VORLA_GRAPHICS_TESTS_IMG_TEST_UTIL_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace img_test {

using Bytes = std::vector<uint8_t>;

inline Bytes fixture(const std::string &name) {
  std::ifstream in(std::string(VORLA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void put_be32(Bytes *b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(static_cast<uint8_t>(v >> shift));
}

// A Sun raster file: the eight header words, then `rest` (map and data).
inline Bytes sun_raster(uint32_t width, uint32_t height, uint32_t depth, uint32_t length,
                        uint32_t type, uint32_t map_type, uint32_t map_length, const Bytes &rest) {
  Bytes b;
  for (uint32_t v : {0x59a66a95u, width, height, depth, length, type, map_type, map_length}) {
    put_be32(&b, v);
  }
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// Owns a picture for one test.
struct Picture {
  PictRecord record{};
  ~Picture() { pict_free(&record); }
  PictElement *first() const { return record.elements; }
  const ImageRecord *image() const {
    const PictElement *e = pict_find_kind(&record, PICT_KIND_BITMAP);
    return e == nullptr ? nullptr : static_cast<const ImageRecord *>(e->data);
  }
};

// The RGB of pixel (x, y) as 0xRRGGBB.
inline uint32_t rgb_at(const ImageRecord *image, int x, int y) {
  const uint8_t *p = image->palette + 4 * image->pixels[y * image->width + x];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

}  // namespace img_test

#endif

// X bitmap files, read by the X library's own reader from a temporary
// file (it reads only files), which is deleted in every case.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "foundation/stream.h"
#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

// Whether the data opens as X bitmap text does: "#define" after blanks
// and comments. Other data is not written out for the library to scan.
bool looks_like_xbm(const uint8_t *data, int32_t length) {
  static const char DEFINE[] = "#define";
  int32_t i = 0;
  while (i < length) {
    if (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r') {
      i++;
    } else if (i + 1 < length && data[i] == '/' && data[i + 1] == '*') {
      i += 2;
      while (i + 1 < length && !(data[i] == '*' && data[i + 1] == '/')) i++;
      i += 2;
    } else {
      break;
    }
  }
  const int32_t n = int32_t(sizeof DEFINE - 1);
  return i <= length - n && std::memcmp(data + i, DEFINE, size_t(n)) == 0;
}

// The bitmap's bits, as XReadBitmapFileData gives them, or null.
unsigned char *read_bits(const uint8_t *data, int32_t length, unsigned *width, unsigned *height) {
  StreamRecord s{};
  if (stream_init(&s, nullptr, STREAM_KIND_TEMP, STREAM_MODE_UPDATE) != IO_OK) return nullptr;
  unsigned char *bits = nullptr;
  if (stream_create(&s) == IO_OK && stream_write(&s, data, length) == IO_OK &&
      stream_close(&s) == IO_OK) {
    char path[PSTR_MAX_LEN + 2];
    int x_hot = 0;
    int y_hot = 0;
    if (XReadBitmapFileData(pstr_to_c_buf(s.full_path, path), width, height, &bits, &x_hot,
                            &y_hot) != BitmapSuccess) {
      bits = nullptr;
    }
  }
  stream_close(&s);
  stream_delete_file(&s);
  stream_dispose(&s);
  return bits;
}

// Rows of whole bytes, the leftmost pixel in the lowest bit; a set bit is
// black (index 1).
void unpack_bits(const unsigned char *bits, ImageRecord *image) {
  const size_t stride = (image->width + 7u) / 8;
  for (size_t y = 0; y < image->height; y++) {
    const unsigned char *row = bits + stride * y;
    uint8_t *out = image->pixels + y * image->width;
    for (size_t x = 0; x < image->width; x++) out[x] = (row[x >> 3] >> (x & 7)) & 1;
  }
}

}  // namespace

int img_decode_xbm(PictRecord *picture, const uint8_t *data, int32_t length) {
  unsigned width = 0;
  unsigned height = 0;
  if (!looks_like_xbm(data, length)) return 0;
  unsigned char *bits = read_bits(data, length, &width, &height);
  if (bits == nullptr) return 0;
  ImageRecord *image = image_record_new(2, width, height);
  if (image != nullptr) {
    const uint8_t white_black[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(image->palette, white_black, sizeof white_black);
    image->mode = IMG_MODE_BITMAP;
    unpack_bits(bits, image);
  }
  XFree(bits);
  PictElement *element = image != nullptr ? img_bitmap_element(image) : nullptr;
  if (element == nullptr) return 0;
  img_attach(picture, element, static_cast<int32_t>(width), static_cast<int32_t>(height),
             PICT_NATURAL);
  return 1;
}

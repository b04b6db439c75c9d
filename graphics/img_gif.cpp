// GIF files through the GIF decoder: its operations build the indexed
// bitmap, refusing sizes above the pixel limit before anything is made.
#include "graphics/img_gif.h"

#include <cstring>

#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

ImgGifDecoder img_gif_decoder = gif_decode;

namespace {

// What one decode builds.
struct GifBuild {
  ImageRecord *image;
  bool palette_set;
  bool finished;  // end image accepted it
};

int gif_begin(void *object, int32_t width, int32_t height, int32_t colors) {
  auto *build = static_cast<GifBuild *>(object);
  if (build->image != nullptr || width <= 0 || height <= 0 || colors <= 0) return 0;
  build->image = image_record_new(static_cast<uint32_t>(colors), static_cast<uint32_t>(width),
                                  static_cast<uint32_t>(height));
  return build->image != nullptr;
}

int gif_palette(void *object, const uint8_t *palette) {
  auto *build = static_cast<GifBuild *>(object);
  if (build->image == nullptr) return 0;
  ImageRecord *image = build->image;
  for (uint32_t i = 0; i < image->color_count; i++) {
    std::memcpy(image->palette + 4 * i, palette + 4 * i, 3);
  }
  build->palette_set = true;
  return 1;
}

int gif_row(void *object, int32_t row, const uint8_t *pixels) {
  ImageRecord *image = static_cast<GifBuild *>(object)->image;
  if (image == nullptr || row < 0 || row >= image->height) return 0;
  std::memcpy(image->pixels + size_t{image->width} * static_cast<uint32_t>(row), pixels,
              image->width);
  return 1;
}

// A complete image with its palette and every index inside it is kept; a
// white and black image becomes a one-bit bitmap.
int gif_end(void *object, int failed) {
  auto *build = static_cast<GifBuild *>(object);
  ImageRecord *image = build->image;
  if (image == nullptr) return 0;
  if (failed || !build->palette_set || !image_indexes_valid(image)) {
    image_record_free(image);
    build->image = nullptr;
    return 0;
  }
  image->mode = image_is_two_colour(image) ? IMG_MODE_BITMAP : IMG_MODE_XIMAGE;
  build->finished = true;
  return 1;
}

const GifDecodeOps gif_ops = {gif_begin, gif_end, gif_palette, gif_row};

}  // namespace

int img_decode_gif(PictRecord *picture, const uint8_t *data, int32_t length) {
  GifBuild build{nullptr, false, false};
  if (!img_gif_decoder(nullptr, data, length, &gif_ops, &build) || !build.finished) {
    // A decode that stopped after begin image leaves its image behind.
    image_record_free(build.image);
    return 0;
  }
  const int32_t width = build.image->width;
  const int32_t height = build.image->height;
  PictElement *element = img_bitmap_element(build.image);
  if (element == nullptr) return 0;
  img_attach(picture, element, width, height, PICT_NATURAL);
  return 1;
}

/*
 * Allocates, checks and frees indexed bitmaps and hands them to pictures as elements. A record
 * comes from image_record_new, is filled by its caller, passes into the ownership of
 * img_bitmap_element and is appended by img_attach; the element's free_data then leads back to
 * image_record_free. Creation and validation share one size test, so a record that could not be
 * created does not validate either.
 */
#include "graphics/img_record.h"

#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "graphics/screen_device_hooks.h"

namespace {

constexpr uint64_t IMG_MAX_SIDE = 65535;

}  // namespace

// The sides are limited before they are multiplied, so the product cannot overflow 64 bits. 8192 x
// 8192 is exactly the limit of 1 << 26 and passes; 65535 x 1025 has acceptable sides but too many
// pixels.
int img_size_acceptable(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0 || width > IMG_MAX_SIDE || height > IMG_MAX_SIDE) return 0;
  return width * height <= IMG_PIXEL_LIMIT;
}

ImageRecord *image_record_new(uint32_t colors, uint32_t width, uint32_t height) {
  if (colors > IMG_MAX_COLORS || !img_size_acceptable(width, height)) return nullptr;
  auto *image = static_cast<ImageRecord *>(mem_alloc_zero(sizeof(ImageRecord)));
  if (image == nullptr) return nullptr;
  image->color_count = static_cast<uint16_t>(colors);
  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->pixels = static_cast<uint8_t *>(mem_alloc_zero(size_t{width} * height));
  if (colors > 0) image->palette = static_cast<uint8_t *>(mem_alloc_zero(size_t{colors} * 4));
  // A null palette is a failure only when colours were asked for. The record was zero-filled, so
  // image_record_free can take it half built.
  if (image->pixels == nullptr || (colors > 0 && image->palette == nullptr)) {
    image_record_free(image);
    return nullptr;
  }
  return image;
}

void image_record_free(void *record) {
  auto *image = static_cast<ImageRecord *>(record);
  if (image == nullptr) return;
  // The hook reads the server objects from the record, so it must run before the record is freed.
  screen_device_hooks.release_image(image);
  mem_free_and_null(&image->palette);
  mem_free_and_null(&image->pixels);
  mem_free_and_null(&image);
}

// The sum is made in 64 bits; within the size and colour limits it is at most 6 + 1024 +
// 67,108,864, which fits the result. Two colours at 10 x 10 give 6 + 8 + 100 = 114.
int32_t image_stored_length(const ImageRecord *image) {
  return static_cast<int32_t>(6 + 4 * int64_t{image->color_count} +
                              int64_t{image->width} * image->height);
}

int image_indexes_valid(const ImageRecord *image) {
  const size_t count = size_t{image->width} * image->height;
  // Indexes of a full palette are always valid: they are bytes.
  if (image->color_count >= IMG_MAX_COLORS) return 1;
  for (size_t i = 0; i < count; i++) {
    if (image->pixels[i] >= image->color_count) return 0;
  }
  return 1;
}

int image_record_valid(const ImageRecord *image, int32_t length) {
  if (image == nullptr || image->color_count == 0 || image->color_count > IMG_MAX_COLORS) return 0;
  if (!img_size_acceptable(image->width, image->height)) return 0;
  if (image->palette == nullptr || image->pixels == nullptr) return 0;
  if (length != image_stored_length(image)) return 0;
  // The scan comes last because it reads width x height bytes through a pointer the checks above
  // have found present.
  return image_indexes_valid(image);
}

int image_is_two_colour(const ImageRecord *image) {
  if (image->color_count != 2) return 0;
  const uint8_t *p = image->palette;
  const bool first_white = p[0] == 255 && p[1] == 255 && p[2] == 255;
  const bool first_black = p[0] == 0 && p[1] == 0 && p[2] == 0;
  const bool second_white = p[4] == 255 && p[5] == 255 && p[6] == 255;
  const bool second_black = p[4] == 0 && p[5] == 0 && p[6] == 0;
  return (first_white && second_black) || (first_black && second_white);
}

// Ownership of the image passes in on failure too, so the caller must not free it after a null
// result.
PictElement *img_bitmap_element(ImageRecord *image) {
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (element == nullptr) {
    image_record_free(image);
    return nullptr;
  }
  element->data = image;
  element->length = image_stored_length(image);
  element->kind = PICT_KIND_BITMAP;
  element->free_data = image_record_free;
  return element;
}

void img_attach(PictRecord *picture, PictElement *element, int32_t width, int32_t height,
                uint16_t flags) {
  // This must be tested before the append below, which would make the list non-empty.
  if (picture->elements == nullptr) {
    picture->width = width;
    picture->height = height;
    picture->flags = flags;
  }
  pict_append_element(picture, element);
}

// Decoded images: the indexed bitmap every image format decodes into (a
// palette and one palette index per pixel), the picture element that
// carries it, and the one pixel limit every image path keeps.
#ifndef VORLA_GRAPHICS_IMG_RECORD_H
#define VORLA_GRAPHICS_IMG_RECORD_H

#include <cstdint>

struct _XImage;
struct PictElement;
struct PictRecord;

// The most pixels one image may have, whatever its source: a file's sizes
// above it are refused before anything is allocated.
constexpr uint64_t IMG_PIXEL_LIMIT = uint64_t{1} << 26;
// The most colours of an indexed bitmap (its indexes are bytes).
constexpr uint32_t IMG_MAX_COLORS = 256;

// How the server object of an image is kept.
enum : uint8_t {
  IMG_MODE_XIMAGE = 0,  // an X image in the screen's depth, filled from the palette
  IMG_MODE_BITMAP = 3,  // a two-colour image kept as a one-bit pixmap
};

// Image flags.
enum : uint16_t {
  IMG_FLAG_OPAQUE = 0x02,  // a one-bit pixmap's clear bits are drawn in the background
};

// The data of a kind-9 element.
struct ImageRecord {
  uint16_t color_count;
  uint16_t width;
  uint16_t height;
  uint8_t *palette;        // color_count x 4 bytes: red, green, blue, unused
  uint8_t *pixels;         // width x height palette indexes, rows from the top
  struct _XImage *ximage;  // server image (mode 0), made when first drawn
  unsigned long pixmap;    // one-bit pixmap (mode 3), made when first drawn; 0 none
  unsigned long *cells;    // colormap cells the server image holds (colormapped screens)
  uint16_t cell_count;
  uint8_t mode;    // IMG_MODE_*
  uint16_t flags;  // IMG_FLAG_*
};

// 1 when an image of width x height may be made: both at least 1, at most
// 65,535 (the record's fields) and the product within IMG_PIXEL_LIMIT.
int img_size_acceptable(uint64_t width, uint64_t height);

// A new record with a zero-filled palette of `colors` entries and zero
// pixels, or null when the size is not acceptable, the colours exceed 256
// or memory runs out.
ImageRecord *image_record_new(uint32_t colors, uint32_t width, uint32_t height);
// The free function of kind-9 elements: releases the server objects, the
// palette, the pixels and the record.
void image_record_free(void *record);
// The byte length of a kind-9 element: 6 + 4 x colours + width x height.
int32_t image_stored_length(const ImageRecord *image);
// 1 when every pixel index is below the colour count.
int image_indexes_valid(const ImageRecord *image);
// The one check of a pixel image before its bytes are used: 1 to 256
// colours, an acceptable size, palette and pixels present, `length` (the
// element's) exactly 6 + 4 x colours + width x height, and every pixel
// index below the colour count.
int image_record_valid(const ImageRecord *image, int32_t length);
// 1 when the palette is exactly two entries, white and black in either order.
int image_is_two_colour(const ImageRecord *image);

// A new kind-9 element that owns `image`, or null (the image is then freed).
PictElement *img_bitmap_element(ImageRecord *image);
// Puts a decoded element into the picture: appended after the elements it
// has (the stored file data the document reader keeps), and when it had
// none the picture takes the width, height and flags given.
void img_attach(PictRecord *picture, PictElement *element, int32_t width, int32_t height,
                uint16_t flags);

#endif

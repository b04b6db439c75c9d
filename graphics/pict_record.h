// Pictures: a list of elements, each holding the same image in one
// representation kind (the stored data of an image file, a decoded
// bitmap), with the picture's flags and natural size.
#ifndef VORLA_GRAPHICS_PICT_RECORD_H
#define VORLA_GRAPHICS_PICT_RECORD_H

#include <cstdint>

// Element kinds. Stored in documents: do not renumber.
enum : int16_t {
  PICT_KIND_BITMAP = 9,   // a decoded image
  PICT_KIND_STORED = 13,  // the bytes of an image file as given
};

// Picture flags. Stored in documents: do not renumber.
enum : uint16_t {
  PICT_STORED_ONLY = 0x10,  // the stored data could not be decoded
};

struct PictElement {
  PictElement *next;
  int32_t length;  // bytes of data
  int16_t kind;    // PICT_KIND_*
  uint8_t *data;   // owned, `length` bytes
  int32_t width;   // of a decoded image, else 0
  int32_t height;
};

struct PictRecord {
  PictElement *elements;  // owned list
  uint16_t flags;         // PICT_*
  int32_t height;         // natural size
  int32_t width;
};

typedef int (*PictWriteCallback)(const uint8_t *bytes, int32_t count);
typedef int (*PictReadCallback)(uint8_t *destination, int32_t count);

// Writes the element's data through `write`. Non-zero on success.
int pict_element_write(const PictElement *element, PictWriteCallback write);
// Reads the element's `length` bytes of data through `read` into a new
// block (in pieces, so that a length beyond the input fails before it is
// allocated). A negative length fails. Non-zero on success; on failure the
// element holds no data.
int pict_element_read(PictElement *element, PictReadCallback read);
// Non-zero when the picture has an element of `kind`.
int pict_has_kind(const PictRecord *picture, int16_t kind);
// Non-zero when the picture holds a decoded image (kind 9).
int pict_has_bitmap(const PictRecord *picture);
// Sets the picture's natural size from its elements: the first decoded
// image's size, else 0 by 0.
void pict_natural_size(PictRecord *picture);
// Appends `element` at the end of the picture's list.
void pict_append_element(PictRecord *picture, PictElement *element);
// Frees the elements and their data and empties the picture.
void pict_free(PictRecord *picture);

// Decodes the image file bytes `data` into a new kind-9 element. Null
// when the data cannot be decoded.
PictElement *img_decode_memory(const uint8_t *data, int32_t length);

#endif

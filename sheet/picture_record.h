// Pictures as documents keep them: a list of elements, each holding the
// same image in one representation kind (the stored data of an image file,
// a decoded bitmap, EPS text), with the picture's flags and natural size.
// The graphics kernel reads, writes and draws them
// (graphics/pict_record.h); freeing is the model's own.
#ifndef VORLA_SHEET_PICTURE_RECORD_H
#define VORLA_SHEET_PICTURE_RECORD_H

#include <cstdint>

// Element kinds. Stored in documents: do not renumber.
enum : int16_t {
  PICT_KIND_BITMAP = 9,        // an indexed bitmap (ImageRecord)
  PICT_KIND_EPS = 11,          // EPS text (EpsRecord)
  PICT_KIND_EPS_PREVIEW = 12,  // EPS text with a preview bitmap (EpsRecord)
  PICT_KIND_STORED = 13,       // the bytes of an image file as given
};

// Picture flags. Stored in documents: do not renumber.
enum : uint16_t {
  PICT_KEEP_ASPECT = 0x01,  // fitted keeping the aspect ratio
  PICT_NATURAL = 0x02,      // drawn at natural size, centred
  PICT_STORED_ONLY = 0x10,  // the stored data could not be decoded
};

// Frees an element's data; null means the data is one plain block.
typedef void (*PictFreeFn)(void *data);

struct PictElement {
  void *data;            // owned: the kind's record, or `length` raw bytes
  int32_t length;        // bytes the element takes when stored
  int16_t kind;          // PICT_KIND_*, or another kind holding raw bytes
  PictFreeFn free_data;  // frees `data`
  PictElement *next;
};

struct PictRecord {
  PictElement *elements;  // owned list
  uint16_t flags;         // PICT_*
  int32_t height;         // natural size in pixels
  int32_t width;
};

// Frees one element's data through its own free function.
void pict_element_free(PictElement *element);
// Frees the elements and empties the picture.
void pict_free(PictRecord *picture);

#endif

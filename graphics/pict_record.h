// Pictures (sheet/picture_record.h): the data of the EPS kinds, and the
// element operations the document reader and writer and the exports call.
#ifndef VORLA_GRAPHICS_PICT_RECORD_H
#define VORLA_GRAPHICS_PICT_RECORD_H

#include <cstdint>

#include "foundation/gif_encode.h"
#include "sheet/picture_record.h"

struct ImageRecord;

// The data of kinds 11 and 12.
struct EpsRecord {
  ImageRecord *preview;  // the preview bitmap (kind 12), or null
  char *text;            // the EPS text, ending in a zero byte
};

typedef int (*PictWriteCallback)(const uint8_t *bytes, int32_t count);
typedef int (*PictReadCallback)(uint8_t *destination, int32_t count);

// Stored form

// Writes the element through `write`: a kind-9 bitmap as its 6-byte header
// (colours, width, height; little-endian), palette and pixels, one call
// each; EPS kinds as their text; other kinds as raw bytes. The writer's
// last result (0 at the first failing call).
int pict_element_write(const PictElement *element, PictWriteCallback write);
// Reads the data of an element whose length and kind are set. A bitmap must
// be consistent: at most 256 colours, a size within the pixel limit, the
// length 6 + 4 x colours + width x height and every pixel below the colour
// count. Kind 12 must have a readable preview. Non-zero on success; on
// failure nothing is left allocated and the element holds no data.
int pict_element_read(PictElement *element, PictReadCallback read);
// Makes `copy` a deep copy of `element` (same kind and length; server
// objects are made again when the copy is drawn). 1, or 0 with nothing
// left allocated.
int pict_element_copy(const PictElement *element, PictElement *copy);
// The free function of kinds 11 and 12.
void pict_free_eps(void *record);

// Queries

// The first element of `kind`, or null.
PictElement *pict_find_kind(const PictRecord *picture, int16_t kind);
// Non-zero when the picture has an element of `kind`.
int pict_has_kind(const PictRecord *picture, int16_t kind);
// Non-zero when the picture holds a decoded image (kind 9).
int pict_has_bitmap(const PictRecord *picture);
// Sets the picture's natural size from its bitmap, else from the bounding
// box of its EPS text; 1, or 0 (size unchanged) when it has neither.
int pict_natural_size(PictRecord *picture);

// Edits

// Appends `element` at the end of the picture's list.
void pict_append_element(PictRecord *picture, PictElement *element);

// Export

// Gives the picture a GIF element (kind 13) encoded from its pixel image
// (kind 9) unless it has one: 1 when it has one afterwards. A pixel image
// that fails the image check is not encoded (0).
int export_picture_gif(PictRecord *picture);
// The encoder export_picture_gif uses: write_gif unless a test put
// another here.
extern int (*gif_writer)(void *object, const GifEncodeOps *ops, GifOutputFn output);

#endif

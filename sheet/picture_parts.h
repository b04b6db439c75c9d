// The representations of a picture: deep copies and the reduction to GIF
// form, in which a picture keeps only its GIF data and the image decoded
// from it.
#ifndef VORLA_SHEET_PICTURE_PARTS_H
#define VORLA_SHEET_PICTURE_PARTS_H

struct PictRecord;

// Whether the picture has GIF data (an element of the stored kind).
int picture_has_part(const PictRecord *picture);
// Makes the empty `destination` a deep copy of `source`: flags, size and
// every element in order. 1, or 0 with `destination` freed.
int picture_copy(const PictRecord *source, PictRecord *destination);
// Encodes the picture's image as GIF unless it has GIF data already,
// drops every other representation and decodes the GIF data again, so
// that what is shown is what is stored. 1 when the decoding succeeded; 0
// with error 1558 when there is no image or it cannot be encoded.
int picture_convert_to_gif(PictRecord *picture);
// The free function of GIF elements: the data is one block.
void picture_free_data(void *data);

#endif

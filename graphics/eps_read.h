// What the program reads back from EPS texts it is given (picture files,
// the clipboard): the bounding box and the preview bitmap.
#ifndef VORLA_GRAPHICS_EPS_READ_H
#define VORLA_GRAPHICS_EPS_READ_H

#include <cstdint>

struct ImageRecord;

// An EPS bounding box in device pixels: top and left are the lower-left
// corner's y and x, bottom and right the upper-right corner's.
struct EpsBox {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};

// The preview decoder's position between samples.
struct EpsPreviewReader {
  const char *at;   // next byte to look at
  const char *end;  // end of the preview data
  int depth;        // bits per sample: 1, 2, 4 or 8
  uint8_t byte;     // the byte samples are taken from
  int taken;        // samples already taken from it
};

// Reads the "%%BoundingBox:" line (the last one when the first says
// "(atend)") and converts its points to pixels at the current port's
// resolutions (the screen's without a port, else 96), rounded. 1 with the box, 0 when there is
// none or its line has fewer than four numbers.
int ps_read_eps_bounding_box(const char *text, EpsBox *box);
// The same at the given resolutions (dots per inch).
int ps_read_eps_bounding_box_at(const char *text, int32_t resolution_h, int32_t resolution_v,
                                EpsBox *box);
// A new two-colour image record (white, black) made from the
// "%%BeginPreview:" section, or null when there is none, its size is not
// acceptable or memory runs out. The caller owns the record.
ImageRecord *ps_read_eps_preview(const char *text);
// The next sample of the preview data (the masked top bits of its byte,
// tested only for non-zero): 0 with the sample, -1 at the end.
int eps_preview_next_pixel(EpsPreviewReader *reader, int *sample);

// Removes every "%%BeginPreview:" section through its "%%EndPreview" line
// from the text (NUL-terminated after *length bytes), each leaving an
// empty line; *length becomes the new length. A section without its end
// line is removed to the text's end.
void ps_strip_preview(char *text, int32_t *length);

#endif

// Image files into pictures: the five formats read from memory, a whole
// file read and decoded.
#ifndef VORLA_GRAPHICS_IMG_DECODE_H
#define VORLA_GRAPHICS_IMG_DECODE_H

#include <cstdint>

#include "foundation/pstring.h"

struct PictRecord;
struct StreamRecord;

// Results of img_load_file.
enum {
  IMG_OK = 0,
  IMG_READ_FAILED = 2,  // the file cannot be opened or read, or memory ran out
  IMG_UNKNOWN = 3,      // no decoder accepted the data
  IMG_NO_FILE = 4,
};

// Decodes the data with the first decoder that accepts it (GIF, EPS, X
// bitmap, X pixmap, Sun raster) and appends the new element to the
// picture; a picture that had no elements takes the image's size and
// flags. IMG_OK, or IMG_UNKNOWN when none did (the picture unchanged).
int img_decode_memory(PictRecord *picture, const uint8_t *data, int32_t length);
// Reads the file whole (from an open runtime bundle when one holds it),
// frees the picture's old elements and decodes it. IMG_NO_FILE leaves the
// picture untouched.
int img_load_file(const LenString *path, PictRecord *picture);
// Opens the stream's file for reading: the entry of an open runtime bundle
// that holds its name (status 0, or 5 when the entry cannot be opened),
// else the file itself (stream_open's status).
int stream_open_any(StreamRecord *s);

// A decoder, taking the data as given: 1 when it accepted it and appended
// its element, 0 with nothing changed.
using ImgDecoder = int (*)(PictRecord *picture, const uint8_t *data, int32_t length);

// The decoders that read through the X libraries: X bitmaps and X
// pixmaps. The shell installs img_decode_xbm and img_decode_xpm here at
// start-up (shell/foundation_hooks.h); until then, and in programs
// without a display, they are null and no decoder accepts such data.
struct ImgToolkitDecoders {
  ImgDecoder xbm;
  ImgDecoder xpm;
};
extern ImgToolkitDecoders img_toolkit_decoders;

// The decoders.
int img_decode_gif(PictRecord *picture, const uint8_t *data, int32_t length);
int img_decode_eps(PictRecord *picture, const uint8_t *data, int32_t length);
int img_decode_xbm(PictRecord *picture, const uint8_t *data, int32_t length);
int img_decode_xpm(PictRecord *picture, const uint8_t *data, int32_t length);
int img_decode_sunraster(PictRecord *picture, const uint8_t *data, int32_t length);

#endif

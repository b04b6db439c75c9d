// Pictures in PostScript output: the device's picture slot (an EPS text
// embedded as a document of its own, a bitmap as inline image data under
// an optional one-bit mask) and the one-bit preview section of a one-page
// rendering's header.
#ifndef VORLA_PRINT_PS_PICTURE_H
#define VORLA_PRINT_PS_PICTURE_H

#include <cstdint>

#include "print/ps_document.h"

struct DeviceOps;
struct PictRecord;
struct Port;

// The preview bitmap: rows of (width + 7) / 8 bytes, most significant bit
// leftmost, 1 black.
struct PreviewBitmap {
  int32_t width;
  int32_t height;
  uint8_t *rows;
};

// Places the picture fitted into the rectangle (port pixels); `mask`, a
// one-bit bitmap, clips a bitmap picture. 1 when something was placed.
int ps_draw_picture(const PictRecord *picture, const PictRecord *mask, int32_t top, int32_t left,
                    int32_t bottom, int32_t right);
// The embedded documents numbered so far; grows for the life of the process.
int32_t ps_eps_counter();

// Page 1 of the port rendered through the screen device, pixels whose grey
// is below half black; null when the rendering or memory failed.
PreviewBitmap *preview_bitmap_make(Port *port, PsPageFn page_fn, void *user);
void preview_bitmap_free(PreviewBitmap *bitmap);
// Writes the "%%BeginPreview:" section of page 1; nothing without a bitmap.
void ps_write_eps_preview(Port *port, PsPageFn page_fn, void *user);
// Writes a bitmap's section: 39 bytes a data line.
void ps_write_preview_bitmap(const PreviewBitmap *bitmap);

#endif

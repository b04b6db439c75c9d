// The host's style records as the device operations take them and old
// chart records hold them: fill, pen, font, backdrop and marker. Their
// bytes reach old chart records: do not rearrange.
#ifndef VORLA_DOCFILE_HOST_FORMS_H
#define VORLA_DOCFILE_HOST_FORMS_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

// Fill: two colours and a pattern (0 none, 20 solid in the background).
struct HostBrush {
  uint8_t foreground[3];  // red, green, blue
  uint8_t pattern;
  uint8_t background[3];
  uint8_t flags;  // the owner's: a backdrop keeps style bits here
};
static_assert(sizeof(HostBrush) == 8);

// Pen: pattern 0 when the width is not above 0 (nothing is drawn).
struct HostPen {
  uint8_t colour[3];  // red, green, blue
  uint8_t pattern;    // the visible byte: 1 when the pen draws
  uint8_t back_colour[3];
  // Bits 0 to 3 the host line style, 4 and 5 the join, 6 and 7 the end.
  uint8_t style_bits;
  int32_t width;  // twips, little-endian as the machine stores it
};
static_assert(sizeof(HostPen) == 12);

// Font, as the device's select-font operation takes it.
struct HostFont {
  uint8_t colour[3];  // red, green, blue
  uint8_t colour_kind;
  int16_t size;     // points
  uint8_t flags;    // the font's library flags, low eight bits (not kept in documents)
  uint8_t style;    // the host's style bits
  LenString *name;  // the face; its owner's
};
static_assert(offsetof(HostFont, name) == 8);

// Backdrop: the fill brush's flags byte is the style byte (bits 0-1 the
// shadow style, 2-4 the frame style, 5 the frame shown), the shadow
// brush's the shadow's intensity.
struct HostBackdrop {
  HostBrush fill;
  HostBrush shadow;
  HostPen frame;
  int32_t offset_x;  // twips, truncated toward zero
  int32_t offset_y;
};
static_assert(sizeof(HostBackdrop) == 36);

// Marker, as the host's marker routine takes it.
struct HostMarker {
  uint8_t colour[3];  // red, green, blue
  uint8_t symbol;     // 1 to 15; 0 none
  int32_t width;      // pen width, twips (the marker style of old records)
  int32_t size;       // twips
};
static_assert(sizeof(HostMarker) == 12);

#endif

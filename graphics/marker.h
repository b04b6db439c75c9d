// Point markers of plotted data: one of 15 shapes (crosses, circles,
// squares, triangles, diamonds and combinations) centred on a point,
// sized in twips, drawn in a colour through the current device table.
#ifndef VORLA_GRAPHICS_MARKER_H
#define VORLA_GRAPHICS_MARKER_H

#include <cstdint>

// Bits 0-23 of the colour-and-kind word are the RGB colour, bits 24-31
// the kind (0 no marker; kinds above 15 repeat the table).
struct MarkerSpec {
  int32_t v, h;
  uint32_t color_kind;
  int32_t pen_width;  // twips
  int32_t size;       // twips: the side of the square the marker fits in, pen included
};

enum { MARKER_KIND_SHIFT = 24, MARKER_KIND_COUNT = 15 };

// Draws the marker at (v, h); 0 when the kind is 0 (nothing drawn), else 1.
int draw_marker(uint32_t color_kind, int32_t pen_width, int32_t size, int32_t v, int32_t h);
int draw_marker_spec(const MarkerSpec *marker);

#endif

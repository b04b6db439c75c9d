// Indexed bitmaps from a table of colours of any size: a table that fits
// a palette becomes it; a larger one is merged into at most 256 entries.
#ifndef VORLA_GRAPHICS_IMG_COLOR_TABLE_H
#define VORLA_GRAPHICS_IMG_COLOR_TABLE_H

#include <cstdint>

struct ImageRecord;

// A new bitmap of width x height whose pixels (row after row) are indexes
// into `colors`, `count` entries of red, green, blue and a spare byte;
// every index must be below `count`. Up to 256 colours the table is the
// palette. Beyond, each colour falls into a cell of a cube of 8 reds, 8
// greens and 4 blues (the eye tells blues apart least), and every cell
// that pixels use becomes one entry: the mean of its colours, weighted by
// their pixels. Null when the size is not acceptable or memory runs out.
ImageRecord *img_from_color_table(const uint8_t *colors, uint32_t count, const uint32_t *pixels,
                                  uint32_t width, uint32_t height);

#endif

// Two layouts of n equal items in an area: spread items of a given size
// (tile_layout), or the grid that gives the largest items
// (grid_layout_items).
#ifndef VORLA_FOUNDATION_GRID_LAYOUT_H
#define VORLA_FOUNDATION_GRID_LAYOUT_H

#include <cstdint>

// Columns and rows for n items of item_w x item_h in area_w x area_h, and
// the gaps between them (gaps[0] vertical, gaps[1] horizontal). With
// `square` the first guess is a square grid.
void tile_layout(int32_t area_w, int32_t area_h, int32_t item_w, int32_t item_h, int32_t n,
                 int32_t *columns, int32_t *rows, int32_t gaps[2], int square);

// Columns and rows that give the largest items for n items with the gaps
// between them; n x 1 when no grid gives a positive size. Both at least 1.
void grid_layout_items(int32_t area_w, int32_t area_h, int32_t gap_h, int32_t gap_v, int32_t n,
                       int32_t *columns, int32_t *rows);

#endif

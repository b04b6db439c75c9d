// Row and column axes of a worksheet window: the visible rows (columns)
// with their positions and pixel spans, the frozen part (heading and
// title entries) first, and the conversions between pixels and cells.
// Sizes come from the document's run-length size lists; the window's
// resolutions and drawing flags decide the units.
#ifndef VORLA_SHEETWIN_AXIS_H
#define VORLA_SHEETWIN_AXIS_H

#include <cstdint>

struct SizeRun;
struct WindowRecord;

// A position inside a row or column: 0 in the grid line before it, 1 on
// its leading edge, 2..253 proportionally inside, 254 its last content
// pixel, 255 in its trailing grid line.
enum : uint8_t {
  FRACTION_BEFORE = 0,
  FRACTION_LEADING = 1,
  FRACTION_LAST_CONTENT = 254,
  FRACTION_BEYOND = 255,
};

// Entry flags.
enum : uint16_t {
  AXIS_PAGE_END = 0x1,         // a page ends after this index
  AXIS_HEADING_HILITED = 0x2,  // written by the painter
};

struct AxisEntry {
  int32_t position;     // leading edge in device units
  int32_t size;         // device units
  int32_t first_pixel;  // port pixels
  int32_t last_pixel;   // the last `gap` pixels are the trailing grid line
  int16_t index;        // row or column; -1 the heading
  uint16_t flags;       // AXIS_*
};

struct SheetAxis {
  int32_t start;  // first pixel of the axis
  int32_t end;    // last pixel the axis may use
  int32_t limit;  // pixel after the part in use; 0 when nothing was laid out
  int32_t reserved;
  int32_t gap;         // grid-line width in pixels
  int32_t gap_device;  // the same in device units
  int16_t scroll_index;
  int16_t last_built;
  int16_t last_full;
  int16_t partial;      // 1: the entry after the last full one lacks only its grid line
  int16_t title_count;  // entries of the frozen part; the scrolling part starts here
  int16_t count;
  int16_t capacity;    // of the axis's own array; below count: entries in the shared array
  AxisEntry *entries;  // owned when capacity > 0
};

// The size of an index in port pixels: last pixel + 1 of its extent with
// base 0. The callbacks of axis_build and the searches.
using AxisSizeFn = int32_t (*)(WindowRecord *window, int index);

// Extent of a row or column: {position, size, base, last pixel}.
struct AxisExtent {
  int32_t position;
  int32_t size;
  int32_t base;
  int32_t last_pixel;
};

// Sizes

// Size (twips) of `index` in `list` (`count` runs); `*position` gets the
// sum of the sizes before it from index 0 (from -1 for the heading). An
// index no run covers has the size of a new document's rows or columns.
int32_t axis_sum_sizes(WindowRecord *window, const SizeRun *list, int count, int index,
                       int32_t *position, int is_row);
// `extent->base` is the caller's; the rest is filled. Returns the position.
int32_t sheetwin_col_extent(WindowRecord *window, int column, AxisExtent *extent);
int32_t sheetwin_row_extent(WindowRecord *window, int row, AxisExtent *extent);
int32_t col_next_pixel(WindowRecord *window, int column, AxisExtent *extent);
int32_t row_next_pixel(WindowRecord *window, int row, AxisExtent *extent);
int32_t sheetwin_col_width_px(WindowRecord *window, int column);
int32_t sheetwin_row_height_px(WindowRecord *window, int row);
// Device size of first..last (0 when first > last).
int32_t axis_span_size(WindowRecord *window, int is_row, int first, int last);

// Building

void axis_build(WindowRecord *window, SheetAxis *axis, int first, int last, AxisSizeFn size,
                int is_row, int check_breaks);
// Moves entries kept in the shared array into an array of the axis's own.
void axis_keep_entries(SheetAxis *axis);
void axis_anchor_last(WindowRecord *window, SheetAxis *axis, AxisSizeFn size, int minimum_index);
// Frees the axis's own entries; the axis becomes empty.
void axis_free(SheetAxis *axis);
// Capacity of the scratch arrays (the largest axis built so far); the
// painter's per-column buffers follow it.
int axis_scratch_capacity();

// Pixels and indexes

int sheetwin_pixel_to_index(WindowRecord *window, int32_t pixel, int16_t *index, uint8_t *fraction,
                            const SheetAxis *axis, AxisSizeFn size);
// On the current worksheet window.
int sheetwin_x_to_col(int32_t x, int16_t *column, uint8_t *fraction);
int sheetwin_y_to_row(int32_t y, int16_t *row, uint8_t *fraction);
int32_t sheetwin_index_to_pixel(WindowRecord *window, int index, int fraction,
                                const SheetAxis *axis, AxisSizeFn size, int in_titles);
// Flag bit 1 searches the frozen part.
int32_t sheetwin_col_to_x(int column, int fraction, int flags);
int32_t sheetwin_row_to_y(int row, int fraction, int flags);
// rows: first row low 16 bits, last row high; columns likewise; fractions
// four bytes low to high: first row, last row, first column, last column.
// out: {top, left, bottom, right}.
void sheetwin_range_rect(uint32_t rows, uint32_t columns, uint32_t fractions, int32_t out[4]);
// out: {vertical, horizontal} in twips.
void sheetwin_cell_point_twips(int row, int column, int row_fraction, int column_fraction,
                               int32_t out[2]);
// out: {height, width} in twips; -1 in a direction of 32767 twips or more.
int32_t *sheetwin_range_extent(int32_t out[2], uint32_t rows, uint32_t columns, uint32_t fractions);
void sheetwin_active_area_rect(int32_t out[4]);

#endif

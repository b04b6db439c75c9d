// Link stubs while the axes and the layout are built; each goes as its real body lands.
#include "objects/object_items.h"
#include "sheetwin/axis.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/tabs.h"
#include "sheetwin/window_upkeep.h"

// Answers axis, coordinate, tab and page-break queries with zero, false or null, and reads or
// writes nothing through its arguments. No function here calls another or keeps state, so they can
// be called in any order. Output parameters keep whatever the caller put there, so a caller that
// reads them afterwards has to set them beforehand. The (void) casts only mark parameters as
// deliberately unused.
int32_t axis_sum_sizes(WindowRecord *window, const SizeRun *list, int index, int32_t *position,
                       int is_row) {
  (void)window;
  (void)list;
  (void)index;
  (void)position;
  (void)is_row;
  return 0;
}
int32_t sheetwin_col_extent(WindowRecord *window, int column, AxisExtent *extent) {
  (void)window;
  (void)column;
  (void)extent;
  return 0;
}
int32_t sheetwin_row_extent(WindowRecord *window, int row, AxisExtent *extent) {
  (void)window;
  (void)row;
  (void)extent;
  return 0;
}
int32_t col_next_pixel(WindowRecord *window, int column, AxisExtent *extent) {
  (void)window;
  (void)column;
  (void)extent;
  return 0;
}
int32_t row_next_pixel(WindowRecord *window, int row, AxisExtent *extent) {
  (void)window;
  (void)row;
  (void)extent;
  return 0;
}
int32_t sheetwin_col_width_px(WindowRecord *window, int column) {
  (void)window;
  (void)column;
  return 0;
}
int32_t sheetwin_row_height_px(WindowRecord *window, int row) {
  (void)window;
  (void)row;
  return 0;
}
int32_t axis_span_size(WindowRecord *window, int is_row, int first, int last) {
  (void)window;
  (void)is_row;
  (void)first;
  (void)last;
  return 0;
}
// The axis stays exactly as the caller passed it, and the `size` callback is not run. For an axis
// whose entries are null or whose count is 0, paint_axis_span returns false, so nothing of it
// counts as visible.
void axis_build(WindowRecord *window, SheetAxis *axis, int first, int last, AxisSizeFn size,
                int is_row, int check_breaks) {
  (void)window;
  (void)axis;
  (void)first;
  (void)last;
  (void)size;
  (void)is_row;
  (void)check_breaks;
}
void axis_keep_entries(SheetAxis *axis) { (void)axis; }
void axis_anchor_last(WindowRecord *window, SheetAxis *axis, AxisSizeFn size, int minimum_index) {
  (void)window;
  (void)axis;
  (void)size;
  (void)minimum_index;
}
// Neither releases the entries nor resets the pointer and the count, so an axis passed here still
// holds both after the call.
void axis_free(SheetAxis *axis) { (void)axis; }
// buffer_capacity takes the largest of this value and the two layout counts, so 0 leaves the
// choice to the counts: with 12 columns and 40 rows the result is 40.
int axis_scratch_capacity() { return 0; }
int sheetwin_pixel_to_index(WindowRecord *window, int32_t pixel, int16_t *index, uint8_t *fraction,
                            const SheetAxis *axis, AxisSizeFn size) {
  (void)window;
  (void)pixel;
  (void)index;
  (void)fraction;
  (void)axis;
  (void)size;
  return 0;
}
int sheetwin_x_to_col(int32_t x, int16_t *column, uint8_t *fraction) {
  (void)x;
  (void)column;
  (void)fraction;
  return 0;
}
int sheetwin_y_to_row(int32_t y, int16_t *row, uint8_t *fraction) {
  (void)y;
  (void)row;
  (void)fraction;
  return 0;
}
int32_t sheetwin_index_to_pixel(WindowRecord *window, int index, int fraction,
                                const SheetAxis *axis, AxisSizeFn size, int in_titles) {
  (void)window;
  (void)index;
  (void)fraction;
  (void)axis;
  (void)size;
  (void)in_titles;
  return 0;
}
int32_t sheetwin_col_to_x(int column, int fraction, int flags) {
  (void)column;
  (void)fraction;
  (void)flags;
  return 0;
}
int32_t sheetwin_row_to_y(int row, int fraction, int flags) {
  (void)row;
  (void)fraction;
  (void)flags;
  return 0;
}
void sheetwin_range_rect(uint32_t rows, uint32_t columns, uint32_t fractions, int32_t out[4]) {
  (void)rows;
  (void)columns;
  (void)fractions;
  (void)out;
}
void sheetwin_cell_point_twips(int row, int column, int row_fraction, int column_fraction,
                               int32_t out[2]) {
  (void)row;
  (void)column;
  (void)row_fraction;
  (void)column_fraction;
  (void)out;
}
// Returns null rather than `out`, so the result cannot be dereferenced or used in place of the
// array.
int32_t *sheetwin_range_extent(int32_t out[2], uint32_t rows, uint32_t columns,
                               uint32_t fractions) {
  (void)out;
  (void)rows;
  (void)columns;
  (void)fractions;
  return nullptr;
}
void sheetwin_active_area_rect(int32_t out[4]) { (void)out; }
int sheetwin_layout_tabs(WindowRecord *window) {
  (void)window;
  return 0;
}
bool is_page_break(const WorksheetDocument *document, int index, int is_row, int continuous) {
  (void)document;
  (void)index;
  (void)is_row;
  (void)continuous;
  return false;
}
void sheet_compute_page_breaks(WorksheetDocument *document) { (void)document; }
SelectionItem *sheetwin_build_object_items() { return nullptr; }
void sheetwin_layout(WindowRecord *, int) {}

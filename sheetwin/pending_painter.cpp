// Link stubs while the sheet painter is built; each goes as its real body lands.
#include "objects/object_items.h"
#include "sheetwin/paint.h"
#include "sheetwin/paint_impl.h"

uint16_t paint_extra_flags;
PaintState paint_state;
void paint_sheet_rect(WindowRecord *window, int row1, int row2, int col1, int col2,
                      uint16_t flags) {
  (void)window;
  (void)row1;
  (void)row2;
  (void)col1;
  (void)col2;
  (void)flags;
}
int32_t twips_to_port_pixels(int32_t dpi, int32_t twips) {
  (void)dpi;
  (void)twips;
  return 0;
}
int32_t scale_round(int32_t den, int32_t num, int32_t value) {
  (void)den;
  (void)num;
  (void)value;
  return 0;
}
PaintItem *paint_items() { return nullptr; }
uint8_t *paint_previous_edges() { return nullptr; }
uint8_t *paint_next_edges() { return nullptr; }
// False makes clear_edges return before it steps back one slot from the null edge pointers, and
// paint_cell_rows then returns before draw_cells. On true, both edge buffers must cover indexes -1
// to `capacity`: a capacity of 10 means 12 bytes, from -1 to 10.
bool paint_buffers_reserve(int capacity) {
  (void)capacity;
  return false;
}
// Takes its rectangle from paint_state rather than from arguments: paint_fill_band sets `area` and
// `painted` before the call and puts back only `painted`.
void paint_fill_area() {}
ColorSpec paint_window_background() { return ColorSpec{}; }
int paint_set_line_style(int style) {
  (void)style;
  return 0;
}
void paint_row_lines(int position, int style) {
  (void)position;
  (void)style;
}
void paint_column_lines(int position, int style) {
  (void)position;
  (void)style;
}
void paint_headings() {}
void paint_heading_text(int32_t height) { (void)height; }
void paint_heading_lines() {}
void paint_title_lines() {}
void paint_grid_lines() {}
void sheet_draw_objects(DrawObject *object) { (void)object; }

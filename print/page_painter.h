// The one page painter of printing, previewing, paginating and range
// pictures: it positions a page window on a page of the print range
// (down first, then across), places the header and footer bands, and
// paints the page through the current device table.
#ifndef VORLA_PRINT_PAGE_PAINTER_H
#define VORLA_PRINT_PAGE_PAINTER_H

#include <cstdint>

struct SheetAxis;
struct WindowRecord;

// The page counter of a page window that is not positioned: the next
// request starts again at page 1.
constexpr uint32_t PRINT_NOT_POSITIONED = 0xffffffffu;

// What the page painter keeps between pages.
struct PrintState {
  int16_t range[4];  // print range: first row, last row, first column, last column
  int16_t next_row;  // where the next page starts; -1 when the sheet is finished
  int16_t next_column;
  uint32_t page_counter;       // pages positioned since page 1, or PRINT_NOT_POSITIONED
  int16_t header_page;         // the page being drawn, read by the header and footer; 0 outside
  int16_t picture_depth;       // above 0 while a range picture renders
  int16_t drawing;             // 0 during the layout pass: pages are positioned, not drawn
  int32_t printed_sheet;       // sheet id being printed
  int32_t next_sheet;          // sheet id to take next in the every-sheet mode; -1 none
  int32_t printable[6];        // printable area {top, left, bottom, right}, page height, width
  int32_t picture_margins[4];  // a picture's own margins before the border insets
};

extern PrintState print_state;

// Positions `window` (a page window on a document: page_window_new) on
// page *page (and draws it unless drawing is off).
// 1 when the page exists, 0 when the sheet has nothing more to print. A
// page of -1 only sets up the every-sheet state; below 1 is taken as 1
// with the window not positioned.
int print_page_painter(WindowRecord *window, int32_t *page);
// Positions page 1 of the page window with drawing off, after taking the
// printer settings.
void print_layout_pass(WindowRecord *window);
// Makes a page hold only whole rows (columns) of the axis's scrolling
// part: a last one that runs past the axis end is dropped unless it is
// the only one. The axis end becomes the end of its last entry. Returns
// the number of scrolling entries left on the page.
int page_axis_drop_partial(SheetAxis *axis);

// Where a header or footer band of `height` x `width` goes in the
// printable rectangle {top, left, bottom, right}: at the top (footer: the
// bottom), left for alignment 0, flush right for 1, centred otherwise.
void page_band_place(const int32_t printable[4], int32_t height, int32_t width, int alignment,
                     int footer, int32_t out[4]);

#endif

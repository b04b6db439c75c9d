// The geometry of a worksheet window: the edit bar and tab bar above the
// cells, the row and column axes with their frozen parts, the five panes
// the painter and the pointer code work with, and the scaled mapping
// through which drawing objects are placed on the cells. Recomputed by
// parts: the layout flags say which parts changed.
#ifndef VORLA_SHEETWIN_LAYOUT_H
#define VORLA_SHEETWIN_LAYOUT_H

#include <cstdint>

#include "sheetwin/axis.h"

struct WindowRecord;

// Layout flags, also the sheet change-flag bits that rebuild the layout.
enum : uint16_t {
  LAYOUT_ROWS = 0x01,         // the scrolling part of the row axis
  LAYOUT_ROWS_ANCHOR = 0x02,  // anchored at the last fully shown row
  LAYOUT_ROWS_FROZEN = 0x04,  // heading and title rows, header sizes
  LAYOUT_COLS = 0x08,
  LAYOUT_COLS_ANCHOR = 0x10,
  LAYOUT_COLS_FROZEN = 0x20,
  LAYOUT_OBJECTS = 0x40,  // scaled mapping and object items
  LAYOUT_FULL = 0x6d,
  LAYOUT_PAGE = 0x2d,  // a page or picture window
};

// The five panes.
enum { PANE_ALL = 0, PANE_SCROLLING = 1, PANE_LEFT = 2, PANE_TOP = 3, PANE_CORNER = 4 };

// Rectangles {top, left, bottom, right}, inclusive.
struct SheetPane {
  int32_t device[4];   // device units
  int32_t pixels[4];   // port pixels
  int16_t rows[2];     // -2 both when empty
  int16_t columns[2];  // -2 both when empty
};

// What the scaled device needs to place objects on the cells.
struct ScaledMapping {
  int32_t source[4];
  int32_t destination[4];
  int32_t source_resolution[2];  // horizontal, vertical
  int32_t destination_resolution[2];
};

// The layout's part of a worksheet window.
struct SheetLayout {
  int32_t pixels_per_point;
  int32_t margins[4];  // distance of the axes from the content rectangle; 0 on screen
  int32_t edit_text[4];
  int32_t edit_text_copy[4];
  int32_t reference_box[4];
  int32_t button_bar[4];  // edit-bar buttons 0 to 7
  int32_t button_size;
  int16_t pressed_button;
  int32_t second_group[4];  // edit-bar buttons 8 and 9
  int32_t direction_pad[4];
  int16_t pad_pressed;
  int16_t reference_sheet;
  int32_t tab_bar[4];
  int32_t tab_strip[4];
  int32_t nav_buttons[4][4];
  int32_t status_boxes[2][4];
  int32_t (*tab_rects)[4];  // owned: one per sheet position
  int16_t tab_count;        // the sheet positions tab_rects was laid out for
  int16_t nav_disabled[4];
  int16_t nav_pressed;
  int16_t nav_tracked;
  int32_t tab_scroll;  // 0 or negative
  int16_t first_visible_tab;
  int16_t last_visible_tab;
  SheetAxis columns;
  SheetAxis rows;
  int16_t continuous;  // shown continuously (screen); 0 for a page window
  int16_t first_scrollable_row;
  int16_t first_scrollable_column;
  SheetPane panes[5];
  ScaledMapping mapping;
};

#endif

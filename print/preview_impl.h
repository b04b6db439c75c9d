// What the print preview's files share: the one preview's state and the
// steps of drawing its page and serving its buttons.
#ifndef VORLA_PRINT_PREVIEW_IMPL_H
#define VORLA_PRINT_PREVIEW_IMPL_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "objects/control_list.h"
#include "print/print_job.h"

struct ControlRecord;
struct PrintConfig;
struct WindowRecord;

constexpr int PREVIEW_BUTTONS = 10;
enum : int {
  PREVIEW_NEXT = 6,
  PREVIEW_GO_TO = 7,
  PREVIEW_PREVIOUS = 8,
  PREVIEW_CLOSE = 9,
};

struct PreviewButton {
  ControlRecord *control;  // owned
  int32_t rect[4];         // preview pixels
};

struct PreviewState {
  WindowRecord *window;  // owned while the preview runs
  WindowRecord *source;
  PagePainterFn painter;
  PrintConfig *config;
  int32_t page;      // 0 before the first paint
  int16_t more;      // the painter's last result: another page follows
  int16_t done;      // ends the loop
  int32_t paper[6];  // printable {top, left, bottom, right}, paper height, width (page units)
  Rect page_px;      // the paper in preview pixels
  Rect printable_px;
  Rect area;  // what the page is fitted into
  int16_t empty_area, notice_shown;
  int16_t zoom;
  int32_t printer_h, printer_v;  // dots per inch of the page units
  uint16_t page_options;         // the source's port page options, lent while its painter draws
  PreviewButton buttons[PREVIEW_BUTTONS];
  int button_count;
  int32_t button_width;
  ControlList list;  // the buttons' press state
};

extern PreviewState preview;

// True while the preview's window is registered.
bool preview_window_alive();
// Ends the loop when the window is gone; true when it still exists.
bool preview_check_window();

// The scaled mappings off the preview's port, and back on.
int preview_mappings_off();
void preview_mappings_on(int levels);

// Draws the page; the painter's result (0 also when the page could not be
// fitted).
int preview_draw_page();
// Paint handler: the page, the paging buttons' states, the buttons.
void preview_paint(WindowRecord *window, int top, int left, int bottom, int right);

// Buttons: made from the table (false: none could be made), laid out in
// the preview's pixels, freed, drawn in an area.
bool preview_buttons_create(bool worksheet);
void preview_buttons_layout();
void preview_buttons_free();
void preview_buttons_draw(const int32_t area[4]);
// Input handlers.
void preview_pointer_pressed(WindowRecord *window, int v, int h, int flags);
void preview_pointer_moved(WindowRecord *window, int v, int h, int flags);
void preview_pointer_released(WindowRecord *window, int v, int h, int flags);
void preview_char_key(WindowRecord *window, int character, int modifiers);

#endif

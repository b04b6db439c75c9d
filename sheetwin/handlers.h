// The worksheet window's operations: the handler table every worksheet
// window copies at creation, and the slots that select, activate, paint,
// resize, move, change the state of, close, tick and open the window and
// show its selection. Keys and scrolling, and the pointer, have slots of
// their own (sheetwin/keys.h, sheetwin/pointer.h).
#ifndef VORLA_SHEETWIN_HANDLERS_H
#define VORLA_SHEETWIN_HANDLERS_H

#include <cstdint>

struct WindowHandlers;
struct WindowRecord;

// What the window's handlers keep.
struct SheetEventPart {
  int16_t hover_cell[2];  // row, column; -2 none
  void *tracked_object;   // the object under the pointer, or null
  int16_t pointer_area;
  int16_t cell_event_running;
  // Where the window was last put and how it was last sized, not
  // recorded (vertical, horizontal; height, width): the manager reports
  // these back, and a report of the window's own move is no user action.
  int32_t placed[2], sized[2];
  int16_t placed_known, sized_known;
};

extern const WindowHandlers sheetwin_handlers;
// The worksheet window the user works in (front or target), or null.
extern WindowRecord *active_sheet_window;

void sheetwin_select(WindowRecord *window, int selected, int raise);                       // slot 0
void sheetwin_paint_rect(WindowRecord *window, int top, int left, int bottom, int right);  // 1
void sheetwin_resize(WindowRecord *window, int height, int width);                         // 3
void sheetwin_move(WindowRecord *window, int vertical, int horizontal);                    // 4
void sheetwin_set_state(WindowRecord *window, int mode);                                   // 5
int sheetwin_close_request(WindowRecord *window);                                          // 6
void sheetwin_idle(WindowRecord *window);                                                  // 13
void sheetwin_opened(WindowRecord *window);                                                // 14
void sheetwin_activate(WindowRecord *window, int on);                                      // 15
void sheetwin_show_selection(WindowRecord *window, int gained);                            // 17

// Runs the command text of a window's recorded move or size `message`
// with a horizontal and a vertical length in pixels, given in twips.
void win_run_size_command(int message, int first_px, int second_px);
// When the window's actions are recorded, runs the command text of the
// state change `mode` (0 restore, 2 iconify, else maximise) and gives
// true; false otherwise.
bool win_run_state_command(WindowRecord *window, int mode);
// Sizes the window in pixels, lays it out again and, when it is shown,
// tells its document's script (event 20).
void sheetwin_resize_px(WindowRecord *window, int height, int width);
// Makes the front worksheet window (and its document) current.
void sheet_current_from_front();

#endif

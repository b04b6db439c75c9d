// The 18 operations through which a window answers the toolkit: the
// event dispatcher, the key handling and the idle tick call them. A null
// slot means the window ignores that call.
#ifndef VORLA_SHELL_WINDOW_HANDLERS_H
#define VORLA_SHELL_WINDOW_HANDLERS_H

#include <cstdint>

struct WindowRecord;

struct WindowHandlers {
  void (*select)(WindowRecord *window, int select);                                // 0
  void (*paint)(WindowRecord *window, int top, int left, int bottom, int right);   // 1
  void (*scroll_by_key)(WindowRecord *window, int code, int zero);                 // 2
  void (*resize)(WindowRecord *window, int height, int width);                     // 3
  void (*move)(WindowRecord *window, int v, int h);                                // 4
  void (*state)(WindowRecord *window, int mode);                                   // 5
  int (*close)(WindowRecord *window, int ask);                                     // 6
  void (*scroll_bar)(WindowRecord *window, int which, int part);                   // 7
  void (*pointer_moved)(WindowRecord *window, int v, int h, uint16_t flags);       // 8
  void (*pointer_pressed)(WindowRecord *window, int v, int h, uint16_t flags);     // 9
  void (*pointer_released)(WindowRecord *window, int v, int h, uint16_t flags);    // 10
  void (*character_key)(WindowRecord *window, int character, uint16_t modifiers);  // 11
  void (*special_key)(WindowRecord *window, int code, uint16_t modifiers);         // 12
  void (*idle)(WindowRecord *window);                                              // 13
  void (*opened)(WindowRecord *window);                                            // 14
  void (*activate)(WindowRecord *window, int on);                                  // 15
  void (*set_title)(WindowRecord *window, const char *title);                      // 16
  void (*focus_mark)(WindowRecord *window, int on);                                // 17
};

#endif

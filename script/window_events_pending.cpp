// Pending: window events for scripts replace this.
#include "script/window_events.h"

int script_fire_window_event(int kind, WindowRecord *window, DrawObject *object,
                             const int32_t point[2], int16_t *first, int16_t *second) {
  (void)kind;
  (void)window;
  (void)object;
  (void)point;
  (void)first;
  (void)second;
  return 0;
}

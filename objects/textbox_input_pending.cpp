// Pending: the text box's mouse and scroll-command entries.
#include "objects/control_handlers.h"

void textbox_press(ControlRecord *, int32_t, int32_t, int, ControlDrawHook) {}
void textbox_release(ControlRecord *, int32_t, int32_t, int, ControlDrawHook) {}
void textbox_motion(ControlRecord *, int32_t, int32_t, int, ControlDrawHook) {}
int textbox_scroll(ControlRecord *, int, int, ControlDrawHook) { return 0; }

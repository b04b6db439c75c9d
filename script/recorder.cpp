#include "script/recorder.h"

WindowRecord *recorder_target;
void (*recorder_sink)(const char *text, int mode);

// Script editor windows do not exist yet: a line goes to the sink a test
// set, or nowhere.
void recorder_append(const char *text, int mode) {
  if (recorder_sink != nullptr) recorder_sink(text, mode);
}

void recorder_set_window(int on, WindowRecord *window) {
  recorder_target = on != 0 ? window : nullptr;
}

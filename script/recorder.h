// The macro recorder as the code that runs command text sees it: the
// script window that receives recorded command lines, and appending one.
#ifndef VORLA_SCRIPT_RECORDER_H
#define VORLA_SCRIPT_RECORDER_H

struct WindowRecord;

// The script window recorded command lines go to; null while nothing is
// being recorded.
extern WindowRecord *recorder_target;

// Appends a line of command text (international separators) to the
// recorder's window; mode 0 appends it as a statement of its own.
void recorder_append(const char *text, int mode);
// Makes `window` the recording window with its recorded lengths cleared;
// `on` 0 or a null window stops recording.
void recorder_set_window(int on, WindowRecord *window);
// Until the recorder's window exists the appended lines go here (null:
// they are dropped); tests catch them.
extern void (*recorder_sink)(const char *text, int mode);

#endif

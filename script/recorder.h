// The macro recorder as the code that runs command text sees it: the
// script window that receives recorded command lines, and appending one.
#ifndef VORLA_SCRIPT_RECORDER_H
#define VORLA_SCRIPT_RECORDER_H

struct WindowRecord;

// The script window recorded command lines go to; null while nothing is
// being recorded.
extern WindowRecord *recorder_target;

// Writes a command line (international separators) at the selection of
// the recording window's text, upper-cased outside strings and brace
// comments: mode 0 as a line of its own, 1 in place of the line recorded
// last, 2 in place of the text recorded last. Nothing while no window
// records or the debugger holds a script.
void recorder_append(const char *text, int mode);
// Makes `window` the recording window with its recorded lengths cleared;
// `on` 0 or a null window stops recording.
void recorder_set_window(int on, WindowRecord *window);
// The command line given to recorder_append last, as given (at most 255
// characters); empty before the first.
const char *recorder_last_line();

#endif

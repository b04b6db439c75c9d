// The ways the process ends: the normal exit path after the event loop,
// the fatal-signal path and the fatal X and Xt paths.
#ifndef VORLA_SHELL_PROCESS_EXIT_H
#define VORLA_SHELL_PROCESS_EXIT_H

#include <X11/Xlib.h>

// Frees the fonts, takes back the display change start-up made, releases
// the colormap, closes the display, shuts the external programs down,
// frees start-up's buffers and exits with `status`.
[[noreturn]] void process_exit(int status);
// After a fatal signal: externals, the display change, fonts; status 1.
// Nothing is printed or saved.
[[noreturn]] void process_exit_fatal();
// After a fatal X or Xt error: externals, the line `text` on standard
// error, fonts; status 1.
[[noreturn]] void process_exit_with_line(const char *text);
// The change to the server's settings (the modifier map) that start-up
// made and that these exits take back by calling `take_back` with the
// display (null once it is closed); null: none. A later call replaces it.
void process_exit_take_back(void (*take_back)(Display *display));

#endif

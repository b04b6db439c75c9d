// The ways the process ends: the normal exit path after the event loop,
// the fatal-signal path and the fatal X and Xt paths.
#ifndef VORLA_SHELL_PROCESS_EXIT_H
#define VORLA_SHELL_PROCESS_EXIT_H

// Frees the fonts, restores the modifier map, releases the colormap,
// closes the display, shuts the external programs down, frees start-up's
// buffers and exits with `status`.
[[noreturn]] void process_exit(int status);
// After a fatal signal: externals, modifier map, fonts; status 1. Nothing
// is printed or saved.
[[noreturn]] void process_exit_fatal();
// After a fatal X or Xt error: externals, the line `text` on standard
// error, fonts; status 1.
[[noreturn]] void process_exit_with_line(const char *text);

#endif

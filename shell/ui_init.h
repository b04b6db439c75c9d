// The UI initialisation: what start-up does once the application shell
// exists and before the event loop runs.
#ifndef VORLA_SHELL_UI_INIT_H
#define VORLA_SHELL_UI_INIT_H

#include <cstdint>

// How start-up goes on after ui_init.
enum UiInitResult {
  UI_INIT_FAILED,      // a loader or the core initialisation failed: exit path, status 1
  UI_INIT_BATCH_DONE,  // the batch option ran the command line: exit path, status 0
  UI_INIT_RUN,         // enter the event loop
};

// The option flags of the command line (OPTION_FLAG_*).
extern uint32_t ui_option_flags;

// Makes the cursors, the start-up values and the Alt modifier, loads the
// printer descriptions, fonts and graphics contexts, parses the option
// words (a bad one prints the usage and ends the process with status 1),
// measures the window manager with the splash, runs the core
// initialisation, realises the application shell and runs the command
// line (`argc`, `argv` as Xt left them).
UiInitResult ui_init(int argc, char **argv);

// Prints the usage for the bad argument `argument` on standard error:
// message 2021 with it, the usage lines, then every option word.
void ui_print_usage(const char *argument, const char *program);

#endif

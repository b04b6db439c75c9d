// The application's shared words that commands write and windows read: the
// quit request and the screen-update switch.
#ifndef VORLA_SHELL_APP_WORDS_H
#define VORLA_SHELL_APP_WORDS_H

#include <cstdint>

// How windows close on quit; 0: each window's close handling runs as usual.
extern int16_t quit_mode;
// Set by request_quit; the main loop closes every window and returns.
extern int16_t quit_requested;
// Non-zero while the screen is updated after each change.
extern int16_t screen_updates_on;

// Raises the quit request and the user-interrupt flag and turns interrupt
// polling on, so the running script or long operation stops and the main
// loop closes every window.
void request_quit();

#endif

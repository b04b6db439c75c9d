// The application's shared words that commands write and windows read: the
// quit request, the screen-update switches and the script settings word.
#ifndef VORLA_SHELL_APP_WORDS_H
#define VORLA_SHELL_APP_WORDS_H

#include <cstdint>

// Bits of screen_deferred_updates.
enum : uint16_t { DEFERRED_UPDATES_COLLECT = 0x0008 };
// Bits of script_settings_word.
enum : uint16_t {
  SCRIPT_SETTINGS_RUN_ENTRY_LINE = 0x0002,  // Control+Return runs the edit line as a script line
  SCRIPT_SETTINGS_TEMP_OFF_LIST = 0x8000,
};

// How windows close on quit; 0: each window's close handling runs as usual.
extern int16_t quit_mode;
// Set by request_quit; the main loop closes every window and returns.
extern int16_t quit_requested;
// Non-zero while the screen is updated after each change.
extern int16_t screen_updates_on;
// Bit 3: updates are collected and drawn later.
extern uint16_t screen_deferred_updates;
// The script settings word: bit 15 keeps temporary scripts off the script
// list.
extern uint16_t script_settings_word;

// Raises the quit request and the user-interrupt flag and turns interrupt
// polling on, so the running script or long operation stops and the main
// loop closes every window.
void request_quit();

#endif

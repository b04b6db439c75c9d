// The script settings word: switches the user sets for running scripts,
// which the script runner, the debugger and the entry line read.
#ifndef VORLA_SCRIPT_SCRIPT_SETTINGS_WORD_H
#define VORLA_SCRIPT_SCRIPT_SETTINGS_WORD_H

#include <cstdint>

// Bits of script_settings_word.
enum : uint16_t {
  SCRIPT_SETTINGS_RUN_ENTRY_LINE = 0x0002,  // Control+Return runs the edit line as a script line
  SCRIPT_SETTINGS_TEMP_OFF_LIST = 0x8000,   // temporary scripts stay off the script list
};

extern uint16_t script_settings_word;

#endif

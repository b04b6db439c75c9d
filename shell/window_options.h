// The dialog code's option word, read by the cursor, the message boxes,
// quitting and the menu shortcuts until the dialog windows exist.
#ifndef VORLA_SHELL_WINDOW_OPTIONS_H
#define VORLA_SHELL_WINDOW_OPTIONS_H

#include <cstdint>

// Bits of window_options.
enum : uint16_t {
  WINDOW_OPTION_BOX_UP = 0x0200,    // a message or progress box is shown
  WINDOW_OPTION_QUITTING = 0x8000,  // every window is being closed to quit
};

extern uint16_t window_options;

#endif

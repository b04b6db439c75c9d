// The dialogs' option word: the modal depth and the dialog switches.
#ifndef VORLA_SHELL_WINDOW_OPTIONS_H
#define VORLA_SHELL_WINDOW_OPTIONS_H

#include <cstdint>

enum : uint16_t {
  WINOPT_MODAL_DEPTH = 0x001f,  // modal loops running
  WINOPT_BOX_UP = 0x0200,       // a message or progress box is up
  WINOPT_MNEMONICS = 0x2000,    // mnemonic keys are on
  WINOPT_MAY_CLOSE = 0x8000,    // dialogs may close
};

// Initially 0xb000: dialogs may close, mnemonic keys on, document dialogs
// may be hidden.
extern uint16_t window_options;

#endif

// The interrupt and pause keys: Cancel and Control with "." (also the
// keypad's) stop long operations; Control with "/" pauses the running
// script in the debugger.
#ifndef VORLA_SHELL_INTERRUPT_KEYS_H
#define VORLA_SHELL_INTERRUPT_KEYS_H

#include <X11/Xlib.h>

#include <cstdint>

// The bit of the application option word that lets the interrupt keys
// raise the interrupt flag.
enum : uint16_t { OPTION_INTERRUPT_KEYS = 0x0004 };

// Acts on an interrupt or pause key (key symbol after keypad folding, key
// modifiers as KEYMOD_*); true when it was one, and the key is used up.
bool interrupt_key_press(KeySym keysym, uint16_t modifiers);

#endif

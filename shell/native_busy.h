// The native-dialog busy word: one bit for each kind of native dialog that
// is up. While any is set the window manager's close requests only beep.
// Also the scroll bars that every native dialog makes insensitive.
#ifndef VORLA_SHELL_NATIVE_BUSY_H
#define VORLA_SHELL_NATIVE_BUSY_H

#include <X11/Intrinsic.h>

#include <cstdint>

enum : uint16_t {
  NATIVE_BUSY_FILE_BOX = 0x1,      // the file selection box
  NATIVE_BUSY_COLOUR_MIXER = 0x2,  // the colour mixer
  NATIVE_BUSY_MESSAGE_BOX = 0x4,   // the message or progress box
  NATIVE_BUSY_SPLASH = 0x8,        // the splash
  NATIVE_BUSY_FORM = 0x10,         // a form dialog (printing, page setup, analysis)
};
extern uint16_t native_dialog_busy;

// Makes the scroll bars of every window of the main list sensitive or
// insensitive.
void main_list_scroll_bars_sensitive(bool sensitive);

// Around a native dialog's modal run: sets `bit` of the busy word, makes
// the main-list scroll bars insensitive and, when no Motif window manager
// keeps `dialog` in front, the menu bar. True when the menu bar was made
// insensitive.
bool native_dialog_desensitise(uint16_t bit, Widget dialog);
// Undoes native_dialog_desensitise; a drag that was being tracked is
// marked as interrupted.
void native_dialog_resensitise(uint16_t bit, bool menu_bar_was_disabled);

#endif

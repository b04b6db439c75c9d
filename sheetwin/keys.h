// The worksheet window's keys and scroll bars: the navigate, scroll-to,
// character and special-key slots.
#ifndef VORLA_SHEETWIN_KEYS_H
#define VORLA_SHEETWIN_KEYS_H

#include <cstdint>

struct WindowRecord;

// The keyboard selection mode of every worksheet window: 0 none, 1 extend
// (movement keys extend the current range), 2 add (the next range is
// added to the selection).
extern int16_t key_select_mode;

void sheetwin_scroll_input(WindowRecord *window, int code, int value);                  // slot 2
void sheetwin_thumb_track(WindowRecord *window, int horizontal, int final, int value);  // 7
void sheetwin_key(WindowRecord *window, int character, int modifiers);                  // 11
void sheetwin_scroll_command(WindowRecord *window, int code, int modifiers);            // 12
// The row (horizontal 0) or column the thumb position stands for.
int thumb_to_index(WindowRecord *window, int horizontal, int position);

#endif

// Text windows (the debugger window, palettes with text panes) as the
// shell sizes them: their text controls fill the window area.
#ifndef VORLA_SHEETWIN_TEXT_WINDOW_H
#define VORLA_SHEETWIN_TEXT_WINDOW_H

struct WindowRecord;

// Lays the window's text controls out over its area and updates its
// scroll bars; `flag` non-zero redraws them.
void win_fit_text_controls(WindowRecord *window, int flag);
// Resizes a text window (at least the minimum size, at most 0x7fff) and
// refits its text controls.
void win_resize(WindowRecord *window, int height, int width);
// Iconifies (2) or restores a text window.
void textwin_state_change(WindowRecord *window, int mode);

#endif

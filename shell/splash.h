// The splash box shown while the program starts. Mapping it the first time
// measures how the window manager decorates and places a shell, before the
// first window is made. (The picture and the about box come later.)
#ifndef VORLA_SHELL_SPLASH_H
#define VORLA_SHELL_SPLASH_H

#include <cstdint>

// Whether the window manager's reported position of a shell includes its
// decoration, and the second placement setting (cleared when a shell
// lands exactly where it asked to be).
enum : int16_t { WM_POSITION_UNKNOWN = 0, WM_POSITION_WITH_DECORATION = 1, WM_POSITION_PLAIN = 2 };
extern int16_t wm_position_kind;
extern int16_t wm_second_placement;

// Shows the splash (`about` 0; the about box is not built yet and answers
// 0), measuring decoration_width and decoration_height on its first
// mapping. With the "noSplash" resource the box is only used to measure
// and goes at once. 1 when shown or measured.
int show_splash(int about);
// Destroys the box, clears its bit of the native-dialog busy mask and
// enables the menu bar again. Nothing when no box is up.
void splash_close();

// The decoration offsets of a shell whose window sits at (`window_x`,
// `window_y`) on the root inside a frame at (`frame_x`, `frame_y`): kept
// in decoration_width/height when both lie in 1..50. True when kept.
bool splash_keep_decoration(int window_x, int window_y, int frame_x, int frame_y);

#endif

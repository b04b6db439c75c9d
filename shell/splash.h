// The splash box shown while the program starts, which with a separator
// and an OK button is also the about box: the splash picture over two
// lines of text. Mapping a box the first time measures how the window
// manager decorates and places a shell, before the first window is made.
#ifndef VORLA_SHELL_SPLASH_H
#define VORLA_SHELL_SPLASH_H

#include <cstdint>

#include "foundation/pstring.h"

// Whether the window manager's reported position of a shell includes its
// decoration, and the second placement setting (cleared when a shell
// lands exactly where it asked to be).
enum : int16_t { WM_POSITION_UNKNOWN = 0, WM_POSITION_WITH_DECORATION = 1, WM_POSITION_PLAIN = 2 };
extern int16_t wm_position_kind;
extern int16_t wm_second_placement;

// Shows the splash (`about` 0) or the about box (non-zero) centred on the
// screen. With the no-splash option the splash shows nothing, but a bare
// box is still mapped once to measure the window manager (maximising and
// restoring rely on it). 1 when shown (or switched off), 0 when memory
// runs out or there is no display.
int show_splash(int about);
// Destroys the box, clears its bit of the native-dialog busy mask and
// enables the menu bar again. Nothing when no box is up.
void splash_close();
// Loads the picture file at `path` and registers it under the splash
// picture's name in place of the one before; a box already drawn is drawn
// again. An empty path does nothing; a file that cannot be read leaves no
// picture, quietly (no error is posted).
void splash_load_picture(const LenString *path);

// The box's width and the offsets of its two text lines, from the lines'
// text widths: at least 360 pixels, each line centred.
struct SplashLayout {
  int width;
  int offsets[2];
};
SplashLayout splash_layout(int first_width, int second_width);

// The decoration offsets of a shell whose window sits at (`window_x`,
// `window_y`) on the root inside a frame at (`frame_x`, `frame_y`): kept
// in decoration_width/height when both lie in 1..50. True when kept.
bool splash_keep_decoration(int window_x, int window_y, int frame_x, int frame_y);

// The box's shell widget while one is up (tests look at it), else null.
void *splash_shell_widget();

#endif

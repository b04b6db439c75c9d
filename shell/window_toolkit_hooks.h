// The toolkit side of windows as the windows' makers and the window
// manager's operations reach it: whether a display is open, making the
// toolkit side of a window the registry has defined (shell/window_create.h
// says what each maker takes and gives), destroying it, and showing what
// the records keep (size, position, title, state, scroll bars) on it. The
// records themselves (rectangles, titles as text, state flags, scroll
// ranges) are kept without the toolkit. The shell points the table at its
// Motif windows at start-up (shell/foundation_hooks.h); until then no
// display is open, no window is made and there is no toolkit side to show
// anything on, so a program without a display takes in no toolkit through
// its windows' records.
#ifndef VORLA_SHELL_WINDOW_TOOLKIT_HOOKS_H
#define VORLA_SHELL_WINDOW_TOOLKIT_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowHandlers;
struct WindowRecord;

struct WindowToolkitHooks {
  // Whether the toolkit has started on a display.
  bool (*display_open)();
  // win_create, win_create_limited, create_modeless_window and
  // create_dialog_window: 1 when the window is made and registered as open.
  int (*create)(WindowRecord *window, const int32_t rect[4], const LenString *name,
                const LenString *directory, const WindowHandlers *handlers, int kind, int flags);
  int (*create_limited)(WindowRecord *window, const int32_t rect[4], const int32_t limits[4],
                        const LenString *name, const LenString *directory,
                        const WindowHandlers *handlers, int kind, int flags);
  int (*create_modeless)(WindowRecord *window, const int32_t rect[4], const LenString *name,
                         const WindowHandlers *handlers);
  int (*create_dialog)(WindowRecord *window, const int32_t rect[4], const LenString *name,
                       const WindowHandlers *handlers, int flags, int modal);
  // Destroys the widgets, icon window, regions and input context of the
  // window, and forgets it as the window the pointer tracks.
  void (*destroy)(WindowRecord *window);
  // Maps (show non-zero) or unmaps the toolkit side of an open window, as
  // the registry shows and hides windows (win_map, shell/window_manager.h).
  void (*map)(WindowRecord *window, int show);
  // Raises a window and gives it the focus: win_raise, which calls it for
  // open, shown windows alone.
  void (*raise)(WindowRecord *window);
  // Closes the splash box when it is up, as a modal dialog opens
  // (splash_close, shell/splash.h).
  void (*close_splash)();
  // Gives the shell the content size (shell.width, shell.height) the
  // record keeps, pinned while the window's size is fixed (win_set_size_px).
  void (*show_size)(WindowRecord *window);
  // Puts the shell at the position (shell.x, shell.y) the record keeps
  // (win_set_position_px).
  void (*show_position)(WindowRecord *window);
  // Shows `text` as the window's title and icon name (win_set_title).
  void (*show_title)(WindowRecord *window, const LenString *text);
  // The shell's content position on the root and its size {x, y, width,
  // height} as the server has them; false without a shown toolkit side.
  bool (*frame_geometry)(const WindowRecord *window, int32_t geometry[4]);
  // Asks the manager to map an iconified window again (iconify zero) or to
  // iconify it; true when asked, and the answer is then to be awaited
  // (await_state, with the same `iconify`) (win_set_state).
  bool (*request_state)(WindowRecord *window, int iconify);
  void (*await_state)(WindowRecord *window, int iconify);
  // Sets a scroll bar's (vertical non-zero) value, slider size and track
  // length; a slider below zero sets the value alone.
  void (*show_scroll_bar)(WindowRecord *window, int vertical, int value, int slider, int track);
};

extern WindowToolkitHooks window_toolkit_hooks;

// The quiet defaults, as before start-up.
extern const WindowToolkitHooks window_toolkit_quiet_hooks;

// Destroys the toolkit side (through the hooks), frees the window's names
// and closes its port; a record without a toolkit side loses its names
// and port alone.
void win_destroy_toolkit(WindowRecord *window);

#endif

// The toolkit side of windows: the Motif shell, main window, drawing area
// and scroll bars of document and modeless windows, the bulletin-board
// dialog of dialogs, their input context, regions, close protocol and
// icon, the port, and registration as open.
#ifndef VORLA_SHELL_WINDOW_CREATE_H
#define VORLA_SHELL_WINDOW_CREATE_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/pstring.h"

struct WindowHandlers;
struct WindowToolkitHooks;
struct WindowRecord;

// Every creator takes a record the registry has defined, a requested
// rectangle {top, left, bottom, right} in pixels, copies `handlers` (null:
// keeps the record's) and gives 1 when the window is created and
// registered as open; 0 without a display, while the registry restacks,
// or when the registry refuses (nothing is left built then).

// A document-type window of `kind` (a negative kind: a named-item code) at
// least 60 x 60; `rect` includes the window manager's decorations;
// titled with the directory and name.
int win_create(WindowRecord *window, const int32_t rect[4], const LenString *name,
               const LenString *directory, const WindowHandlers *handlers, int kind, int flags);
// As win_create, within `limits` {minimum height, minimum width, maximum
// height, maximum width} in pixels of content in place of at least 60 x 60
// (a maximum of 0: none).
int win_create_limited(WindowRecord *window, const int32_t rect[4], const int32_t limits[4],
                       const LenString *name, const LenString *directory,
                       const WindowHandlers *handlers, int kind, int flags);
// A modeless window, at least 1 x 1.
int create_modeless_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                           const WindowHandlers *handlers);
int create_modal_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                               const WindowHandlers *handlers);
// `flags` become the window flags (0x10: created hidden).
int create_document_dialog_window(WindowRecord *window, const int32_t rect[4],
                                  const LenString *name, const WindowHandlers *handlers, int flags);
// The body of the two above; `modal` chooses.
int create_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                         const WindowHandlers *handlers, int flags, int modal);
// The toolkit side of a document window (`document` 1) or a modeless one
// (0) with content of `width` x `height` at (x, y); `title` a C string in
// the display character set. The shared argument list may hold an icon.
int create_document_window(WindowRecord *window, int x, int y, int width, int height,
                           const char *title, int document);

// The content size of `rect`, each side raised to `minimum`; 0 (nothing
// computed) while the registry restacks windows.
int win_content_size(const int32_t rect[4], int minimum, int *width, int *height);

// The WM_DELETE_WINDOW callback of every window (client data: the
// record): only beeps while a native dialog or another modal window is
// up, else activates the window and asks it to close.
void win_delete_request(Widget widget, XtPointer window, XtPointer call);

// The Motif side of win_destroy_toolkit (shell/window_toolkit_hooks.h):
// icon window, regions, input context and shell. Nothing without a
// toolkit side.
void win_destroy_widgets(WindowRecord *window);

// The makers above as the shell installs them (shell/window_toolkit_hooks.h).
extern const WindowToolkitHooks window_toolkit_motif;

#endif

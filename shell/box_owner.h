// The window a native modal box belongs to. While a message, progress or
// file selection box or a modal dialog is up it is transient for the
// shell of the window the user works in, so that the window manager keeps
// it above that window and gives the window no input until it is
// answered; a box made under the application shell would otherwise be
// buried by a click on a document window.
#ifndef VORLA_SHELL_BOX_OWNER_H
#define VORLA_SHELL_BOX_OWNER_H

#include <X11/Intrinsic.h>

// The realised shell a box shown now belongs to: the innermost modal
// dialog's, else the front window's; null when there is none.
Widget box_owner_shell();
// Makes the (unmapped) dialog shell `box_shell` transient for
// box_owner_shell, or for its own parent's shell when there is none.
// `box_shell` is a live widget, here and in box_release_owner.
void box_follow_owner(Widget box_shell);
// Makes a box that is kept for later runs transient for its parent's
// shell again once it is down, so that it never names a window that may
// be destroyed before its next run.
void box_release_owner(Widget box_shell);

#endif

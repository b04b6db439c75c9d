// The application shell with its menu bar on the tests' private X server,
// made once per test process, with mwm managing the screen.
#ifndef VORLA_SHELL_TESTS_APP_SHELL_FIXTURE_H
#define VORLA_SHELL_TESTS_APP_SHELL_FIXTURE_H

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

#include "testsupport/x_session.h"

// Makes the menu bar the program's (menu_bar_widget) and returns it, or
// null when no server could be had. The window manager runs once it
// returns (or did not come up in time).
Widget test_menu_bar();
// The text of a label or button widget.
std::string label_of(Widget w);
// Leaves the program without a menu bar again, for the tests that follow
// (the window manager test_menu_bar started ends with the test suite).
void test_menu_bar_put_away();

// Arms a timer that, once the box of the native-box code is shown and
// has the keyboard focus, runs `action` (from inside the box's modal
// loop), however late the box comes. A box that is up but does not take
// the focus within the timeout, or that the action leaves up that long,
// is taken down. Returns a flag that tells whether the action ran.
const bool *when_box_up(std::function<void()> action);
// Disarms what when_box_up armed and takes down a box still up, for the
// fixture's teardown: no timer of one case fires in the next.
void when_box_up_end();
// How many boxes the timeouts had to take down.
extern int boxes_forced_down;

#endif

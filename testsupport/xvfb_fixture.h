// The X server of the tests: a private Xvfb per test binary and depth,
// started on first use and stopped when the binary ends. Tests never use
// the host's display.
#ifndef VORLA_TESTSUPPORT_XVFB_FIXTURE_H
#define VORLA_TESTSUPPORT_XVFB_FIXTURE_H

// Depths: 24 gives a TrueColor screen, 8 a PseudoColor one.
enum { XVFB_TRUECOLOR = 24, XVFB_PSEUDOCOLOR = 8 };

// Starts (once) a private Xvfb of `depth` with the core fonts on its font
// path and returns its display name (":N"), or null when it did not come
// up within its timeout; then, when VORLA_REQUIRE_X is set (./test.sh),
// the binary ends with a failure instead. The server lives until the test
// binary exits.
const char *xvfb_display(int depth);

// Starts the server of `depth` if needed and points DISPLAY at it for this
// process. False when no server could be started.
bool xvfb_use(int depth);

// Starts mwm on the server of `depth` (once) for suites that need a
// window manager; false when it cannot be started.
bool xvfb_start_window_manager(int depth);
// Whether that window manager was started and not stopped since.
bool xvfb_window_manager_started(int depth);
// Stops that window manager (by its process id), so that the suites after
// one that needed it run without it.
void xvfb_stop_window_manager(int depth);

#endif

// Golden screenshots of the screen device: a scene drawn into a plain X
// window on the test server, captured with xwd, made a PNG by ImageMagick
// and compared pixel for pixel with a committed PNG under
// tests/data/golden/. VORLA_UPDATE_GOLDEN=1 rewrites the committed PNGs
// instead (see the README there).
#ifndef VORLA_GRAPHICS_TESTS_GOLDEN_SHOT_H
#define VORLA_GRAPHICS_TESTS_GOLDEN_SHOT_H

#include <gtest/gtest.h>

#include <string>

#include "graphics/port.h"

// A window of its own, mapped on top of the started device's screen
// without window-manager decoration (override-redirect), and opened as the
// current port of the screen device at 72 dpi.
struct GoldenWindow {
  unsigned long window = 0;  // the X window
  int width = 0, height = 0;
  Port port{};
};

// Creates and maps the window, waits (with a timeout) until it is shown,
// opens its port through slot 1 and makes it current through slot 2.
// False when the window was not shown in time.
bool golden_window_open(int width, int height, GoldenWindow *w);
// Closes the port (slot 3) and destroys the window.
void golden_window_close(GoldenWindow *w);

// The window's pixels as a PNG: `xwd -id <window> -silent` piped into
// `convert xwd:- -strip png:-` (no time stamps, so remaking an unchanged
// scene leaves its file as it was). False with `error` on failure.
bool golden_capture(const GoldenWindow &w, std::string *png, std::string *error);

// Compares the PNG of a scene `width` pixels wide with the golden
// `name`.png by decoding both to raw RGB with ImageMagick. On a mismatch the PNG is written to the
// working directory (the build directory under ctest) as golden_<name>_actual.png, named in the
// failure. With VORLA_UPDATE_GOLDEN=1 the golden is written instead and the comparison passes.
::testing::AssertionResult golden_match(const std::string &name, const std::string &png, int width);

#endif

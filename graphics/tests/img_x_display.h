// The X display of the image tests: the device started on a private Xvfb
// of the depth asked for, as start-up starts it.
#ifndef VORLA_GRAPHICS_TESTS_IMG_X_DISPLAY_H
#define VORLA_GRAPHICS_TESTS_IMG_X_DISPLAY_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "graphics/tests/device_fixture.h"
#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace img_test {

// False when no server could be had.
inline bool open_display(int depth) { return test_device_start(depth); }

}  // namespace img_test

#endif

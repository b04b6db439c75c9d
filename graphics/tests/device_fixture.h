// The screen device started on a test Xvfb, and plain ports for tests.
#ifndef VORLA_GRAPHICS_TESTS_DEVICE_FIXTURE_H
#define VORLA_GRAPHICS_TESTS_DEVICE_FIXTURE_H

#include <X11/Xlib.h>

#include "graphics/port.h"

// The connection to the private Xvfb of `depth` (24 TrueColor, 8
// PseudoColor), opened once and known to Xt as the program's start-up
// makes it (the toolkit's colour calculation needs that); null when no
// server could be started.
Display *test_display(int depth);

// Loads the built message file (once), for the messages on standard error.
void test_messages_load();

// Points the font catalogues at the built name-pair files and the URW
// fonts of the machine, as an installation's product directory would.
void test_font_files_use();

// Starts the device on the private Xvfb of `depth`, as start-up does; a
// device started on another depth is taken down first. False when no
// server or no device could be started.
bool test_device_start(int depth);

// Takes a started device down (the program never does; tests and
// benchmarks that start it again do); the display stays open.
void test_device_stop();

// A port drawing into a window of its own (window type 0, kind 0) or, with
// `pixmap`, into a pixmap as a device context does (window type 3).
struct TestPort {
  Port port{};
  TestPort(int width, int height, bool pixmap = false);
  ~TestPort();
  TestPort(const TestPort &) = delete;
  TestPort &operator=(const TestPort &) = delete;
  // Opens the port through slot 1.
  void open();
  bool is_pixmap;
  Drawable drawable;  // kept: closing the port clears its field
};

// The pixel at (x, y) of a drawable.
unsigned long test_pixel(Drawable drawable, int x, int y);

#endif

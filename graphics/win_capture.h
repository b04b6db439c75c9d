// Window capture: a port's contents rendered off-screen through the screen
// device at about 72 dots per inch, by the caller's own paint function, and
// handed back as an X image, so that drawings that only know how to paint
// themselves on a device can be printed as bitmaps. The capture runs while
// the PostScript device is current and leaves it current.
#ifndef VORLA_GRAPHICS_WIN_CAPTURE_H
#define VORLA_GRAPHICS_WIN_CAPTURE_H

#include <X11/Xlib.h>

#include <cstdint>

struct Port;

// The captured image (Z format, all planes of the screen) and the
// resolution it was captured at.
struct WindowCapture {
  XImage *image;
  int32_t resolution_x, resolution_y;
};

// Draws the port's contents in its usual coordinates.
typedef void (*CapturePaintFn)(Port *port, void *user);

// Captures the port: the resolution is divided by the whole factor that
// brings it to at most 72 dots per inch (by 1 at 100), the size likewise,
// rounded half up. On success *out owns a new capture (freed with
// win_capture_free) and the result is 1. On failure 0 and nothing is left
// allocated; a failure before the paint (memory, pixmap, regions) does not
// call it. Either way the port keeps its rectangle, size and resolutions,
// is left without drawable and regions, as window type 3, and the
// PostScript device is current, opened on it.
int win_capture_image(Port *port, WindowCapture **out, CapturePaintFn paint, void *user);
// Frees the capture and its image, and clears the pointer.
void win_capture_free(WindowCapture **capture);

#endif

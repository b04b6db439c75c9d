// What the device-independent kernel asks of the screen device besides
// drawing: sending the requests it buffers, the toolkit's shades of a
// colour, and giving back the server objects an image holds. The screen
// device fills the table as it starts, with its drawing table
// (xdev_install). Until then, and in a program without a display, quiet
// defaults answer: nothing waits to be sent, a shade is plain (white
// light, black dark and select) and an image holds no server objects.
#ifndef VORLA_GRAPHICS_SCREEN_DEVICE_HOOKS_H
#define VORLA_GRAPHICS_SCREEN_DEVICE_HOOKS_H

#include <cstdint>

#include "sheet/color_spec.h"

struct ImageRecord;

struct ScreenDeviceHooks {
  // Sends the requests buffered for the display.
  void (*flush)();
  // The toolkit's light, dark or select shade (SHADE_*, graphics/
  // color_shade.h) of the 24-bit colour, solid.
  ColorSpec (*toolkit_shade)(uint32_t rgb, int shade);
  // Destroys the image's server image or pixmap and gives back the
  // colormap cells it holds.
  void (*release_image)(ImageRecord *image);
};

extern ScreenDeviceHooks screen_device_hooks;

// The quiet defaults, as before the screen device starts.
extern const ScreenDeviceHooks screen_device_quiet_hooks;

#endif

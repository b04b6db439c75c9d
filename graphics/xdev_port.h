// The screen device's ports: the built-in screen port and the small
// services around ports that the shell and the image code use.
#ifndef VORLA_GRAPHICS_XDEV_PORT_H
#define VORLA_GRAPHICS_XDEV_PORT_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "graphics/port.h"

// The port of slots 1 to 3 when they are given a null port: no drawable.
extern Port xdev_screen_port;

// Window flags of the built-in screen port.
constexpr uint16_t XDEV_SCREEN_PORT_FLAGS = 0x5700;

// Marks every context's clip as stale: the next use sends the clip again.
void xdev_mark_clip_dirty();

// Frees the image's data buffer, then the image itself.
void img_free(XImage *image);

// Sends the buffered X requests (screen_device_hooks.flush).
void xdev_flush();

#endif

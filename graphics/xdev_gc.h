// The value cache of the device's graphics contexts: what was last sent to
// each clipped context, so that a run of drawing calls with unchanged pen,
// fill and clip sends X no context changes at all.
#ifndef VORLA_GRAPHICS_XDEV_GC_H
#define VORLA_GRAPHICS_XDEV_GC_H

#include <X11/Xlib.h>

// Copies the current port's clip region into the context (GC_*) when its
// clip-stale flag is set and the port has a clip region.
void xdev_gc_sync_clip(int which);

// Sends to the context, in one request, the values of `mask` that differ
// from those last sent to it, or all of them while the context cache is
// off. Foreground, background, fill style, stipple, tile, line width, cap,
// join, font, function and line style are cached; any other bit of the
// mask is always sent.
void xdev_gc_send(int which, XGCValues *values, unsigned long mask);

#endif

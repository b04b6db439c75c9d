// How a backdrop reaches the current device: its host record is the
// device's border style, byte for byte, drawn by the styled frame (slot
// 41) and measured by the frame insets (slot 40).
#ifndef VORLA_VT_GRAPHICS_BACKDROP_HOOKS_H
#define VORLA_VT_GRAPHICS_BACKDROP_HOOKS_H

#include "vt/base/geometry.h"

class VtBackdrop;

// The styled frame of the backdrop on the pixel rectangle (top min.y,
// left min.x, bottom max.y, right max.x); the device's result, 0 when
// the device has no styled frame.
int host_fill_backdrop(const VtBackdrop &backdrop, const VtRect2i &pixels);
// The frame's insets in twips of the current port: min (left, bottom),
// max (right, top); all 0 when the device cannot tell.
void host_backdrop_insets(const VtBackdrop &backdrop, VtRect2i *insets);

#endif

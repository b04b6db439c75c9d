// Device contexts: a drawing routine rendered off-screen into a new
// picture element.
#ifndef VORLA_GRAPHICS_DEVICE_CONTEXT_H
#define VORLA_GRAPHICS_DEVICE_CONTEXT_H

#include <cstdint>

struct Port;
struct PictRecord;

// Window type of a device context: a port never entered in a window list.
constexpr int16_t DC_WINDOW_TYPE = 3;

// Draws into the context that is current while it runs.
typedef void (*DcDrawFn)(Port *context, void *user);

// Renders `draw` on the context into a new element appended to `picture`:
// kind 0 or 9 an indexed bitmap of the context's view (white where nothing
// was drawn), 3 or 11 EPS text, 4 or 12 EPS text with a preview. Sets the
// picture's width and height. Opens and closes the context (device slots
// 1 and 3). 1 on success; 0 on failure, with nothing left allocated, or
// for another kind (nothing drawn).
int dc_render_picture(Port *context, PictRecord *picture, DcDrawFn draw, void *user, int kind);

#endif

// Device contexts: a drawing routine rendered off-screen into a new
// picture element.
#ifndef VORLA_GRAPHICS_DEVICE_CONTEXT_H
#define VORLA_GRAPHICS_DEVICE_CONTEXT_H

#include <cstdint>

struct Port;
struct PictRecord;
struct ImageRecord;

// Window type of a device context: a port never entered in a window list.
constexpr int16_t DC_WINDOW_TYPE = 3;

// Draws into the context that is current while it runs.
typedef void (*DcDrawFn)(Port *context, void *user);

// Renders `draw` on the context into a new element appended to `picture`:
// kind 0 or 9 an indexed bitmap of the context's view (white where nothing
// was drawn), 3 or 11 EPS text, 4 or 12 EPS text with a preview. Sets the
// picture's width and height. Opens and closes the context (device slots
// 1 and 3). 1 on success; 0 on failure, with nothing left allocated, or
// for another kind or without a drawing device (nothing drawn).
int dc_render_picture(Port *context, PictRecord *picture, DcDrawFn draw, void *user, int kind);
// Renders `draw` on the port through the screen device into a new indexed
// bitmap of the port's view (white where nothing was drawn); the port's
// colour flag is kept. Null when the rendering or memory failed. Leaves the
// screen table current.
ImageRecord *dc_render_window(Port *port, DcDrawFn draw, void *user);

#endif

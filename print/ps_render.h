// Rendering a port's drawing routine as PostScript text.
#ifndef VORLA_PRINT_PS_RENDER_H
#define VORLA_PRINT_PS_RENDER_H

#include <cstdint>

struct Port;

// Renders `draw` on the port as one EPS page of the size in points, with a
// preview section when asked; the text (NUL-terminated, the caller owns
// it) or null. Selects device tables while it runs.
char *ps_render_pages(Port *port, void (*draw)(Port *port, void *user), void *user,
                      int with_preview, int32_t width_points, int32_t height_points);

#endif

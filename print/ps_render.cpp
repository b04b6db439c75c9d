// Stand-in until the PostScript device is built: no page is rendered, so
// a picture asked for as EPS is not made.
#include "print/ps_render.h"

char *ps_render_pages(Port *, void (*)(Port *, void *), void *, int, int32_t, int32_t) {
  return nullptr;
}

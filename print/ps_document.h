// Rendering pages as one PostScript document: the PostScript device is
// made current, the header and prolog written, every page set up, drawn by
// the caller's page function through the current device table and closed,
// and the trailer written.
#ifndef VORLA_PRINT_PS_DOCUMENT_H
#define VORLA_PRINT_PS_DOCUMENT_H

#include <cstdint>

#include "foundation/rect_point.h"

struct Port;

// Draws page *page on the port through the current device table; non-zero
// when more pages follow. A worksheet window's function is called once
// with page -1 first, to prepare; that drawing is not kept.
using PsPageFn = int (*)(Port *port, int32_t *page, void *user);

struct PsRenderRequest {
  Port *port;  // its horizontal resolution is the device's
  PsPageFn page_fn;
  void *user;
  Rect box;  // points {top, left, bottom, right}
  int16_t landscape;
  int16_t first_page;  // 0 means 1
  int16_t last_page;
  int32_t origin_y, origin_x;  // points, the page's translation
  int16_t preview;             // an EPS preview after the header
  int16_t progress;            // the printing box, which can cancel
};

// The box that shows the page being printed and lets the user stop: show
// and update give 0 when the user stopped. Installed by the windowing
// side; without it documents render with no box.
struct PsProgressOps {
  int (*show)(int page);
  int (*update)(int page);
  void (*hide)();
};
void ps_progress_install(const PsProgressOps *ops);

// The document as a NUL-terminated text the caller frees, its length in
// *length; null and 0 when the user cancelled or memory ran out. Leaves
// the PostScript table current.
char *ps_render_document(const PsRenderRequest *request, int32_t *length);

#endif

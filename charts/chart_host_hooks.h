// The sheet charts give the chart library what it needs of the windows
// above it (vt/base/host_hooks.h).
#ifndef VORLA_CHARTS_CHART_HOST_HOOKS_H
#define VORLA_CHARTS_CHART_HOST_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

class VtChart;
struct ObjectItem;
struct WorksheetDocument;

// Installs the real entries of the chart library's host hooks.
void chart_install_host_hooks();
// Places the charts among a worksheet window's on-screen items, from the
// first, at their positions in the window.
void chart_glue_sync_origins(ObjectItem *first);
// Places them so too and tells each that its window became active (its
// selections show their marks) or inactive (they hide them).
void chart_glue_window_activated(ObjectItem *first, int active);
// A chart's selection adds its object to the current worksheet window's
// selection; the sheet handles of its object are drawn with the flag.
// Neither acts when no item of that window shows the object.
void chart_glue_on_chart_selected(VtChart *chart);
void chart_glue_show_handles(VtChart *chart, int flag);
// Shows the chart library's pointer shape 0 to 15 through a table of host
// pointer kinds; the one shape without a kind leaves the pointer as it is.
void chart_glue_set_pointer(int shape);
// Redraws a rectangle {top, left, bottom, right} of host-window pixels in
// the worksheet window that is the current drawing port, when it shows
// `document` and the document is not closing, clipped to its content.
void host_invalidate_chart(WorksheetDocument *document, const int32_t rect[4]);
// The core message `number` of the commands file, for the library's
// texts; the empty string for a number without one.
const LenString *chart_glue_core_message(int number);

#endif

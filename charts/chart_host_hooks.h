// The sheet charts give the chart library what it needs of the windows
// above it (vt/host_hooks.h).
#ifndef VORLA_CHARTS_CHART_HOST_HOOKS_H
#define VORLA_CHARTS_CHART_HOST_HOOKS_H

struct ObjectItem;

// Installs the real entries of the chart library's host hooks.
void chart_install_host_hooks();
// Places the charts among a worksheet window's on-screen items, from the
// first, at their positions in the window. Charts are not drawn by the
// chart library yet, so none has a position of its own to keep.
void chart_glue_sync_origins(ObjectItem *first);

#endif

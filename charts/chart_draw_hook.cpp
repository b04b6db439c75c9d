#include "charts/chart_draw_hook.h"

namespace {

// Drawing runs on the event-loop thread only, one chart at a time.
VtChart *drawing_chart = nullptr;

}  // namespace

void chart_draw_hook_set(VtChart *chart) { drawing_chart = chart; }

void chart_draw_hook_clear() { drawing_chart = nullptr; }

VtChart *chart_draw_hook_current() { return drawing_chart; }

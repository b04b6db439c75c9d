// The chart windows shown in a worksheet window kept in step with it.
#include "charts/chart_host_hooks.h"
#include "charts/chart_object.h"
#include "objects/object_items.h"
#include "vt/chart/chart.h"

namespace {

// A chart window's origin is its object's top-left pixel in the window
// that shows it, so that its redraw requests land there.
void place_at_item(const ObjectItem &item, VtChart *chart) {
  chart->SetOrigin(VtPoint2i(item.frame[1], item.frame[0]));
}

}  // namespace

void chart_glue_sync_origins(ObjectItem *first) {
  for (const ObjectItem *item = first; item != nullptr; item = item->next)
    if (VtChart *chart = chart_glue_chart(item->object)) place_at_item(*item, chart);
}

void chart_glue_window_activated(ObjectItem *first, int active) {
  for (const ObjectItem *item = first; item != nullptr; item = item->next) {
    VtChart *chart = chart_glue_chart(item->object);
    if (chart == nullptr) continue;
    place_at_item(*item, chart);
    if (active != 0) {
      chart->Activate();
    } else {
      chart->Deactivate();
    }
  }
}

// The format command on a sheet chart: the style of the item selected
// inside the chart in the host's record forms, and one byte-coded format
// clause applied to the items selected inside it. With nothing selected
// inside the chart both take the whole chart, selecting it first.
#ifndef VORLA_CHARTS_CHART_ITEM_STYLE_H
#define VORLA_CHARTS_CHART_ITEM_STYLE_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "docfile/light_list.h"
#include "docfile/view_record.h"

class VtChart;

// Each pointer is null or one of a static set of records that the next
// call overwrites (the font's name and the light array are the set's
// own, freed by that call).
struct ChartItemStyle {
  HostPen *pen;
  HostBrush *brush;
  HostBackdrop *backdrop;
  HostFont *font;
  void *spare;  // always null
  HostMarker *marker;
  ViewRecord *view;
  LightList *light;
};

// The view and light of the chart's plot, and by the kind of the first
// selection: a section's backdrop with its fill and frame (and a title's
// or footnote's font), a series' pen, brush and marker, a point's, a
// point label's font (and backdrop), an axis's line pen.
void chart_glue_get_item_style(VtChart *chart, ChartItemStyle *out);
// Decodes one format clause (group byte, subcode byte, its operands) and
// applies it to the items selected in the chart. A null clause, an
// unknown group or subcode, or an operand its reader rejects changes
// nothing. Patterns are taken modulo 39 and marker shapes modulo 16, both
// as non-negative remainders.
void chart_glue_apply_style(VtChart *chart, const uint8_t *clause);
// Selects the whole chart when nothing inside it is selected.
void chart_glue_select_whole_if_none(VtChart *chart);

#endif

// A series and the series entry of an old chart record.
#include "docfile/chart_record.h"
#include "vt/plot/series.h"

namespace {

// The entry's label byte: the low nibble what a label shows, the high
// nibble where it stands.
int label_contents(uint8_t mode) {
  switch (mode & 0x0f) {
    case 1:
      return 1;  // the value
    case 2:
      return 2;  // the percentage
    default:
      return 4;  // the series name
  }
}

int label_location(uint8_t mode) {
  switch (mode & 0xf0) {
    case 0x10:
      return 4;
    case 0x20:
      return 3;
    case 0x40:
      return 1;
    default:
      return 0;  // no labels
  }
}

}  // namespace

int VtSeries::FromSeriesRecord(const SeriesEntry &entry) {
  VtBrush fill;
  fill.FromHostBrush(&entry.fill);
  SetBrush(fill);
  VtMarker marker = GetPointMarker(-1);
  marker.FromHostMarker(&entry.marker);
  SetMarker(-1, marker);
  VtPen pen;
  pen.FromHostPen(&entry.line_pen);
  SetLinePen(pen);
  pen.FromHostPen(&entry.border_pen);
  SetPointPenDefault(pen);
  SetPosition(entry.bar_slot);
  SetStacked(entry.stacked);
  int kind = 0, segments = 0;
  GetSmoothing(&kind, &segments);
  SetSmoothing(entry.smoothed != 0 ? 2 : 0, segments);
  SetHidden(entry.shown == 0 ? -1 : 0);
  SetLegendHidden(entry.shown == 1 ? -1 : 0);
  SetSecondAxis(entry.value_axis != 1 ? -1 : 0);
  SetPointLabelContents(-1, 0, label_contents(entry.label_mode));
  return SetPointLabelLocation(-1, label_location(entry.label_mode));
}

void VtSeries::ToSeriesRecord(SeriesEntry *entry) const {
  GetBrush().ToHostBrush(&entry->fill);
  GetPointMarker(-1).ToHostMarker(&entry->marker);
  GetLinePen().ToHostPen(&entry->line_pen);
  GetPointPenDefault().ToHostPen(&entry->border_pen);
  entry->bar_slot = static_cast<int16_t>(GetPosition());
  entry->stacked = static_cast<int16_t>(IsStacked());
  int kind = 0, segments = 0;
  GetSmoothing(&kind, &segments);
  entry->smoothed = kind != 0 ? 1 : 0;
  entry->shown = IsHidden() ? 0 : IsLegendHidden() ? 1 : 2;
  entry->value_axis = GetSecondAxis() != 0 ? 2 : 1;
}

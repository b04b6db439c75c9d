// The chart's stored form. The bounds go as four doubles without a class
// header; a chart type read outside the tables loads without a painter.
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

void write_rect(VtArchive &archive, const VtRect2f &rect) {
  archive.WriteFloat(rect.min.x).WriteFloat(rect.min.y);
  archive.WriteFloat(rect.max.x).WriteFloat(rect.max.y);
}

void read_rect(VtArchive &archive, VtRect2f *rect) {
  archive.ReadFloat(&rect->min.x).ReadFloat(&rect->min.y);
  archive.ReadFloat(&rect->max.x).ReadFloat(&rect->max.y);
}

int16_t short_of(int value) { return static_cast<int16_t>(value); }

}  // namespace

int VtChart::WriteContents(VtArchive &archive) {
  archive.WriteObject(dataGrid.Get());
  archive.WriteShort(short_of(seriesOrientation));
  write_rect(archive, bounds);
  archive.WriteObject(&backdrop);
  archive.WriteObject(footnote.Get());
  archive.WriteObject(legend.Get());
  archive.WriteObject(plot.Get());
  archive.WriteObject(&seriesArray);
  archive.WriteObject(title.Get());
  archive.WriteObject(&auxiliaryObjects);
  if (!archive.IsGood()) return archive.GetStatus();
  archive.WriteInt(layoutOption).WriteFloat(rotationBase);
  archive.WriteInt(rotationEnabled).WriteInt(layoutEditing);
  archive.WriteInt(selectionEnabled).WriteInt(seriesFirst);
  archive.WriteShort(short_of(chartType)).WriteShort(short_of(labelTextOption));
  archive.WriteShort(short_of(useBitmap));
  if (archive.IsGood()) vt_write_part<VtWindow>(archive, this);
  return archive.GetStatus();
}

int VtChart::ReadParts(VtArchive &archive, int *type) {
  int16_t orientation = 0, storedType = -1, textOption = 0, bitmapOption = 0;
  archive >> dataGrid;
  archive.ReadShort(&orientation);
  read_rect(archive, &bounds);
  archive >> backdrop >> footnote >> legend >> plot >> seriesArray >> title >> auxiliaryObjects;
  archive.ReadInt(&layoutOption).ReadFloat(&rotationBase);
  archive.ReadInt(&rotationEnabled).ReadInt(&layoutEditing);
  archive.ReadInt(&selectionEnabled).ReadInt(&seriesFirst);
  archive.ReadShort(&storedType).ReadShort(&textOption).ReadShort(&bitmapOption);
  if (!archive.IsGood()) return archive.GetStatus();
  seriesOrientation = orientation;
  labelTextOption = textOption;
  useBitmap = bitmapOption;
  *type = storedType;
  return VT_OK;
}

int VtChart::CheckSeriesRead() const {
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    const VtObject *element = seriesArray.GetAt(i);
    if (element != nullptr && !element->IsKindOf(&VtSeries::classInfo)) return VT_WRONG_CLASS;
  }
  return VT_OK;
}

// A damaged or truncated archive keeps its first failure: the chart is
// initialised only from a good read.
int VtChart::ReadContents(VtArchive &archive, int) {
  Clear();
  int type = -1;
  ReadParts(archive, &type);
  layoutValid = 0;
  seriesValid = 0;
  if (archive.IsGood()) archive.SetStatus(CheckSeriesRead());
  if (archive.IsGood()) archive.SetStatus(Initialize());
  if (archive.IsGood()) {
    Observe(dataGrid.Get());
    for (int i = 0; i < seriesArray.GetSize(); i++)
      Observe(static_cast<VtSeries *>(seriesArray.GetAt(i)));
  }
  if (archive.IsGood()) vt_read_part<VtWindow>(archive, this);
  // A type outside the tables is kept, so the chart stores as it came,
  // but gives no painter and no methods: the plot shows 1502.
  if (archive.IsGood()) CreatePainter(type);
  return archive.GetStatus();
}

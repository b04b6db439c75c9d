// The plot's stored form. Options read back pass the setters' clamps, so
// that a damaged or crafted archive cannot leave a gap, ratio or segment
// count that the layouts divide by.
#include "vt/base/status.h"
#include "vt/plot/plot.h"

namespace {

// Schemas that added a field.
constexpr int kSchemaSurface = 2;
// WriteContents writes every field whatever its schema; these numbers only tell ReadContents which
// fields an older archive lacks.
constexpr int kSchemaScatter = 3;
constexpr int kSchemaPieIndex = 4;

// Each option is narrowed to 16 bits, so a value must fit a signed short to come back unchanged.
void write_shorts(VtArchive &archive, const int32_t *const *fields, int count) {
  for (int i = 0; i < count; i++) archive.WriteShort(static_cast<int16_t>(*fields[i]));
}

void read_shorts(VtArchive &archive, int32_t *const *fields, int count) {
  for (int i = 0; i < count; i++) {
    int16_t value = 0;
    archive.ReadShort(&value);
    // A failed read leaves the field at the value it had, instead of the 0 the local starts with.
    if (archive.IsGood()) *fields[i] = value;
  }
}

}  // namespace

int VtChartPlot::WriteContents(VtArchive &archive) {
  archive.WriteObject(&subPlots);
  for (float v : {widthRatio, depthRatio, barSpacing, clusterGap, depthGap, wallWidth}) {
    archive.WriteFloat(v);
  }
  archive << wallBrush << wallPen;
  archive.WriteFloat(baseHeight);
  archive << baseBrush << basePen;
  view.WriteContents(archive);
  if (archive.IsGood()) archive.WriteObject(&light);
  WriteAxes(archive);
  archive.WriteInt(clockwise);
  for (float v : {startAngle, radialAxisAngle, pieDepth, pieThickness, donutHoleSize}) {
    archive.WriteFloat(v);
  }
  archive.WriteUInt(static_cast<unsigned>(donutSegments));
  archive.WriteFloat(bubbleSizeRatio);
  archive.WriteInt(dateSeriesIndex);
  if (archive.IsGood()) archive.WriteObject(&surfaceDesc);
  archive.WriteInt(scatterOption).WriteInt(pieIndex);
  // The order of this list is part of the stored form and must match the list in ReadContents.
  const int32_t *shorts[] = {&displayOption, &pieLabelPlacement, &sliceSortOrder,
                             &pieTotalMode,  &sizeByWidth,       &angleUnits};
  write_shorts(archive, shorts, 6);
  if (archive.IsGood()) vt_write_part<VtChartSection>(archive, this);
  return archive.GetStatus();
}

int VtChartPlot::ReadContents(VtArchive &archive, int schema) {
  archive.ReadObject(&subPlots, &VtArray::classInfo);
  // Values land directly in the members, unclamped and without notifications, until ClampOptions
  // runs further down.
  for (float *v : {&widthRatio, &depthRatio, &barSpacing, &clusterGap, &depthGap, &wallWidth}) {
    archive.ReadFloat(v);
  }
  archive >> wallBrush >> wallPen;
  archive.ReadFloat(&baseHeight);
  archive >> baseBrush >> basePen;
  if (archive.IsGood()) view.ReadContents(archive);
  if (archive.IsGood()) archive.ReadObject(&light, &VtLight3::classInfo);
  ReadAxes(archive);
  archive.ReadInt(&clockwise);
  for (float *v : {&startAngle, &radialAxisAngle, &pieDepth, &pieThickness, &donutHoleSize}) {
    archive.ReadFloat(v);
  }
  unsigned segments = static_cast<unsigned>(donutSegments);
  archive.ReadUInt(&segments);
  // Keeps the low 16 bits, so the count cannot turn negative in the cast: a stored 65548 becomes
  // 12.
  donutSegments = static_cast<int32_t>(segments & 0xffff);
  archive.ReadFloat(&bubbleSizeRatio);
  archive.ReadInt(&dateSeriesIndex);
  if (schema >= kSchemaSurface && archive.IsGood()) {
    archive.ReadObject(&surfaceDesc, &VtSurfaceDesc::classInfo);
    // The description refers to one of this plot's axes, so this has to come after ReadAxes.
    surfaceDesc.ChooseLevelAxis(this);
  }
  // Set before the schema test, so that an older archive yields 0 and not whatever this plot held
  // before; pieIndex gets its -1 in the same way.
  scatterOption = 0;
  if (schema >= kSchemaScatter) archive.ReadInt(&scatterOption);
  pieIndex = -1;
  if (schema >= kSchemaPieIndex) archive.ReadInt(&pieIndex);
  int32_t *shorts[] = {&displayOption, &pieLabelPlacement, &sliceSortOrder,
                       &pieTotalMode,  &sizeByWidth,       &angleUnits};
  read_shorts(archive, shorts, 6);
  // Runs after the last option is read and whatever the archive's state, so options from a read
  // that broke off halfway are clamped too. The section part has no share in this and follows.
  ClampOptions();
  if (archive.IsGood()) vt_read_part<VtChartSection>(archive, this);
  return archive.GetStatus();
}

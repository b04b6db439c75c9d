// The series' stored form, read into the fields without notifying.
#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/plot/series.h"

namespace {

// Length of statisticStyles as the stored lists use it. statistic_entry picks entries 0 to 4 of
// the same array, so the two have to agree.
constexpr int kStatisticStyleCount = 5;

// Stored values are 16 bits wide, so only -32768 to 32767 come back unchanged; 40000 would be read
// as -25536.
void write_short(VtArchive &archive, int value) { archive.WriteShort(static_cast<int16_t>(value)); }

// Reads through a 16-bit temporary because the fields are 32 bits wide, and the assignment then
// extends the sign. After a failed read the target keeps the value it had.
void read_short(VtArchive &archive, int32_t *value) {
  int16_t stored = 0;
  archive.ReadShort(&stored);
  if (archive.IsGood()) *value = stored;
}

void write_point(VtArchive &archive, VtPoint2i p) { archive.WriteLong(p.x).WriteLong(p.y); }

void read_point(VtArchive &archive, VtPoint2i *p) { archive.ReadLong(&p->x).ReadLong(&p->y); }

// A counted list of shorts: its first `size` entries go into `values`,
// the others are read and dropped.
void write_list(VtArchive &archive, const int32_t *values, int size) {
  // The count goes first so that read_list can step over a list of another length and still land
  // on the next stored field.
  write_short(archive, size);
  for (int i = 0; i < size; i++) write_short(archive, values[i]);
}

// The loop follows the stored count, not `size`. With 7 stored values and a size of 5, five are
// kept and two are consumed; with 3 stored, entries 3 and 4 keep their old values. A zero or
// negative count reads no entries.
void read_list(VtArchive &archive, int32_t *values, int size) {
  int32_t count = 0;
  read_short(archive, &count);
  for (int i = 0; i < count && archive.IsGood(); i++) {
    int32_t value = 0;
    read_short(archive, &value);
    // The archive is tested again because a failed read leaves `value` at 0, which would otherwise
    // overwrite a valid entry.
    if (i < size && archive.IsGood()) values[i] = value;
  }
}

}  // namespace

// The order of the writes is the stored format: nothing labels the fields, so any change here
// needs the same change in ReadLooks.
void VtSeries::WriteLooks(VtArchive &archive) {
  archive << linePen << pointPen << brush;
  archive.WriteObject(picture.Get());
  archive.WriteObject(&points);
  archive.WriteInt(showLine);
  for (int32_t flag : guideLines) archive.WriteInt(flag);
  archive << edgePen;
}

// Mirrored field by field by ReadPlace. The name is written unconditionally, which is the layout
// ReadPlace expects for schemas above 1.
void VtSeries::WritePlace(VtArchive &archive) {
  archive.WriteInt(smoothingSegments).WriteInt(statisticLines).WriteInt(methodOption);
  archive.WriteInt(hidden).WriteInt(legendHidden).WriteInt(slot).WriteInt(clusterIndex);
  archive.WriteInt(position).WriteInt(stacked);
  archive.WriteFloat(labelParameter);
  write_point(archive, labelOffset);
  write_point(archive, labelAnchor);
  archive.WriteObject(&name);
  archive.WriteObject(&seriesLabel);
  archive.WriteObject(&legendText);
  archive.WriteInt(pointLabelContents).WriteInt(secondAxis).WriteInt(automaticMarker);
  archive << marker;
  archive.WriteInt(seriesOption).WriteInt(barSides).WriteFloat(barTaper);
  vt_write_versioned(archive, risingColor);
  vt_write_versioned(archive, fallingColor);
  archive.WriteInt(index);
}

void VtSeries::WriteLists(VtArchive &archive) {
  write_list(archive, methodIds, kVtChartTypeCount);
  write_list(archive, statisticStyles, kStatisticStyleCount);
  // These five go out as bare shorts without a count, so their order and number must match the
  // list in ReadLists.
  for (int32_t value :
       {smoothingKind, labelLocation, labelLeader, pointLabelLocation, pointLabelLeader})
    write_short(archive, value);
}

// The three sections are written without checks in between; the archive's own status carries a
// failure to the end. The base object's part comes last. statisticPen, pointLabelTemplate and
// layoutFlags are not written by these sections.
int VtSeries::WriteContents(VtArchive &archive) {
  WriteLooks(archive);
  WritePlace(archive);
  WriteLists(archive);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

void VtSeries::ReadLooks(VtArchive &archive) {
  archive >> linePen >> pointPen >> brush >> picture;
  // The point array is only attempted while everything before it was read successfully.
  if (archive.IsGood()) archive.ReadObject(&points, &VtArray::classInfo);
  archive.ReadInt(&showLine);
  for (int32_t &flag : guideLines) archive.ReadInt(&flag);
  archive >> edgePen;
}

void VtSeries::ReadPlace(VtArchive &archive, int schema) {
  archive.ReadInt(&smoothingSegments).ReadInt(&statisticLines).ReadInt(&methodOption);
  archive.ReadInt(&hidden).ReadInt(&legendHidden).ReadInt(&slot).ReadInt(&clusterIndex);
  archive.ReadInt(&position).ReadInt(&stacked);
  archive.ReadFloat(&labelParameter);
  read_point(archive, &labelOffset);
  read_point(archive, &labelAnchor);
  // Schema 1 has no name at this place. Reading one there would consume the series label's data
  // instead, so the name keeps its present value.
  if (schema > 1) archive.ReadObject(&name, &VtString::classInfo);
  archive.ReadObject(&seriesLabel, &VtSeriesLabel::classInfo);
  archive.ReadObject(&legendText, &VtTextBlock::classInfo);
  archive.ReadInt(&pointLabelContents).ReadInt(&secondAxis).ReadInt(&automaticMarker);
  archive >> marker;
  archive.ReadInt(&seriesOption).ReadInt(&barSides).ReadFloat(&barTaper);
  vt_read_versioned(archive, risingColor);
  vt_read_versioned(archive, fallingColor);
  archive.ReadInt(&index);
}

void VtSeries::ReadLists(VtArchive &archive) {
  read_list(archive, methodIds, kVtChartTypeCount);
  read_list(archive, statisticStyles, kStatisticStyleCount);
  for (int32_t *value :
       {&smoothingKind, &labelLocation, &labelLeader, &pointLabelLocation, &pointLabelLeader})
    read_short(archive, value);
}

// Only ReadPlace depends on the schema. Fields are filled as they are read, so a failure midway
// can leave the series partly replaced; the caller has to look at the returned status.
int VtSeries::ReadContents(VtArchive &archive, int schema) {
  ReadLooks(archive);
  ReadPlace(archive, schema);
  ReadLists(archive);
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

// The stored form of an axis.
#include <cmath>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"

namespace {

int clamp_int(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Only the low 16 bits are stored, so just -32768 to 32767 comes back unchanged: 70000 would be
// stored as 4464.
void write_short(VtArchive &archive, int value) { archive.WriteShort(static_cast<int16_t>(value)); }

// The field is 32 bits wide, so the archive fills a 16-bit local instead. It starts from the
// current value, so a read that stores nothing leaves a small value as it was.
void read_short(VtArchive &archive, int32_t *value) {
  int16_t stored = static_cast<int16_t>(*value);
  archive.ReadShort(&stored);
  *value = stored;
}

}  // namespace

int VtAxis::ReadRef(VtArchive &archive, VtRef<VtAxis> &holder) {
  archive >> holder;
  return archive.GetStatus();
}

// Fills an axis the caller already has, which must not be null. Failure is reported only through
// the archive's status.
int VtAxis::ReadInto(VtArchive &archive, VtAxis *axis) {
  archive >> *axis;
  return archive.GetStatus();
}

void VtAxis::WriteFixedScale(VtArchive &archive) {
  archive.WriteDouble(fixedMinimum).WriteDouble(fixedMaximum);
  archive.WriteInt(majorDivisions).WriteInt(minorDivisions);
  archive.WriteInt(labelInterval).WriteInt(tickInterval);
}

void VtAxis::ReadFixedScale(VtArchive &archive, int schema) {
  archive.ReadDouble(&fixedMinimum).ReadDouble(&fixedMaximum);
  // Schema 1 has one more double between the limits and the divisions. It must be consumed here,
  // or the divisions and intervals would be read from its bytes.
  if (schema == 1) {
    double unused = 0.0;
    archive.ReadDouble(&unused);
  }
  archive.ReadInt(&majorDivisions).ReadInt(&minorDivisions);
  archive.ReadInt(&labelInterval).ReadInt(&tickInterval);
}

int VtAxis::WriteContents(VtArchive &archive) {
  archive.WriteInt(hidden).WriteInt(titleHidden).WriteInt(logBase).WriteInt(fixedScale);
  archive << linePen << majorGridPen << minorGridPen;
  archive.WriteFloat(tickLength).WriteFloat(tickOutside);
  archive.WriteObject(&title);
  archive.WriteObject(&labels);
  archive.WriteInt(keepLabelOrientation).WriteFloat(polarAxisAngle);
  archive.WriteInt(polarClockwise).WriteFloat(polarStartAngle);
  archive.WriteInt(majorUnitCount).WriteInt(minorUnitCount).WriteInt(baseUnitCount);
  archive.WriteInt(weekdaysOnly).WriteInt(crossesSet).WriteDouble(crossesAt);
  archive.WriteInt(crossesMoveAxis).WriteInt(onTickMarks);
  // Present only for a fixed scale. The reader decides by the fixedScale it has already read, so
  // that flag must come earlier in the stream.
  if (fixedScale != 0) WriteFixedScale(archive);
  // ReadContents takes these shorts in the same order, so a field added or moved here needs the
  // same change there and a schema check.
  for (int value : {scaleType, percentBasis, tickStyle, polarAngleUnits, majorUnit, minorUnit,
                    baseUnit, static_cast<int>(direction)}) {
    write_short(archive, value);
  }
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtAxis::ReadContents(VtArchive &archive, int schema) {
  DetachSubjects();  // the labels read now are observed below
  archive.ReadInt(&hidden).ReadInt(&titleHidden).ReadInt(&logBase).ReadInt(&fixedScale);
  archive >> linePen >> majorGridPen >> minorGridPen;
  archive.ReadFloat(&tickLength).ReadFloat(&tickOutside);
  archive.ReadObject(&title, &VtTextBlock::classInfo);
  archive.ReadObject(&labels, &VtArray::classInfo);
  DropStrangeLabels();
  archive.ReadInt(&keepLabelOrientation).ReadFloat(&polarAxisAngle);
  archive.ReadInt(&polarClockwise).ReadFloat(&polarStartAngle);
  archive.ReadInt(&majorUnitCount).ReadInt(&minorUnitCount).ReadInt(&baseUnitCount);
  archive.ReadInt(&weekdaysOnly).ReadInt(&crossesSet).ReadDouble(&crossesAt);
  archive.ReadInt(&crossesMoveAxis);
  // Older schemas lack this field, so onTickMarks keeps the value it had before the read.
  if (schema >= 3) archive.ReadInt(&onTickMarks);
  if (fixedScale != 0) ReadFixedScale(archive, schema);
  read_short(archive, &scaleType);
  // Held in a local because the basis goes through SetPercentBasis, and only once the archive is
  // known to be good.
  int32_t basis = percentBasis;
  read_short(archive, &basis);
  read_short(archive, &tickStyle);
  read_short(archive, &polarAngleUnits);
  read_short(archive, &majorUnit);
  read_short(archive, &minorUnit);
  read_short(archive, &baseUnit);
  if (schema >= 2) archive.ReadShort(&direction);
  // Runs even when the archive has failed, so the counts are in range on every way out.
  ClampStoredCounts();
  if (archive.IsGood()) SetPercentBasis(basis);
  if (archive.IsGood()) {
    // Null slots are skipped, including those DropStrangeLabels emptied. Each Attach result
    // becomes the archive's status, so a failure ends the loop and keeps the base part from being
    // read.
    for (int i = 0; i < labels.GetSize() && archive.IsGood(); i++) {
      if (labels.GetAt(i) != nullptr) archive.SetStatus(VtObserverLink::Attach(GetScaleLabel(i)));
    }
    if (archive.IsGood()) VtObject::Read(archive);
  }
  return archive.GetStatus();
}

// Only scale blocks are labels. Anything else a damaged file puts there
// goes at once, whether or not the rest reads: the axis itself or its own
// label array would otherwise hold the axis in a cycle.
void VtAxis::DropStrangeLabels() {
  for (int i = 0; i < labels.GetSize(); i++) {
    VtObject *block = labels.GetAt(i);
    if (block != nullptr && !block->IsKindOf(&VtAxisScaleBlock::classInfo)) {
      // The slot is emptied, not removed, so later labels keep their index.
      labels.SetAt(i, nullptr);
    }
  }
}

// A file holds whatever counts its writer put there: they are held to the
// setters' ranges, so that no count of 0 reaches a division.
void VtAxis::ClampStoredCounts() {
  majorDivisions = clamp_int(majorDivisions, 1, kMaxDivisions);
  minorDivisions = clamp_int(minorDivisions, 1, kMaxDivisions);
  majorUnitCount = clamp_int(majorUnitCount, 1, kMaxUnitCount);
  minorUnitCount = clamp_int(minorUnitCount, 1, kMaxUnitCount);
  if (baseUnitCount < 1) baseUnitCount = 1;
  if (labelInterval < 1) labelInterval = 1;
  if (tickInterval < 1) tickInterval = 1;
  logBase = clamp_int(logBase, 2, 100);
  // The negated comparison also turns NaN into 0, since NaN fails every ordered comparison.
  // Infinity passes and is cut to kMaxTickLength next.
  if (!(tickLength > 0.0f)) tickLength = 0.0f;
  if (tickLength > kMaxTickLength) tickLength = kMaxTickLength;
  if (!std::isfinite(tickOutside)) tickOutside = 0.0f;
}

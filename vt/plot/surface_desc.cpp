/*
 * Sets up, copies, compares and stores the settings, and keeps the levels in the order that
 * drawing needs. The level axis pointer refers either to the own axis or to one outside this
 * object; it is neither stored nor compared, and reading leaves it as it was. The band and line
 * tables are derived data, so copying, comparing and storing pass them over. Of the setters here
 * only those for the contour flags notify observers. WriteContents and ReadContents must stay in
 * step, field by field.
 */
#include "vt/plot/surface_desc.h"

#include <algorithm>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/plot/plot.h"

VT_CONCRETE(VtSurfaceDesc)

namespace {

// Both the setter and the reader go through this, so 80 becomes 50 and -3 becomes 0 on either
// path.
int bounded_smoothing(int steps) { return std::clamp(steps, 0, VtSurfaceDesc::kMaxSmoothing); }

}  // namespace

VtSurfaceDesc::VtSurfaceDesc() {
  ownAxis.Reset();
  levelAxis = &ownAxis;
  SetDefaults();
}

VtSurfaceDesc::~VtSurfaceDesc() {
  bandTable.RemoveAll();
  lineTable.RemoveAll();
  levels.RemoveAll();
}

// The level list is emptied, but the gradient items, the level axis and the tables keep their
// state. Of the named contour flags only the surface bands are on. Observers are not told.
void VtSurfaceDesc::SetDefaults() {
  surfaceBrush = VtBrush::Solid(VtColor(255, 255, 255));
  surfacePen = VtPen::Solid(VtColor::Black);
  elementFlags = 0x0F;
  contourFlags = 0x3201;
  projectionMode = 0;
  meshInterval[0] = meshInterval[1] = 1;
  smoothing[0] = smoothing[1] = 0;
  separateLevelData = 0;
  colorMode = VT_SURFACE_SERIES_COLORS;
  automaticLevels = -1;
  levels.RemoveAll();
}

void VtSurfaceDesc::Reset(VtChartPlot *plot) {
  SetDefaults();
  // The axis is chosen after the defaults because the choice depends on the separate level data
  // switch, which they clear.
  ChooseLevelAxis(plot);
}

int VtSurfaceDesc::Assign(const VtSurfaceDesc &other) {
  surfaceBrush = other.surfaceBrush;
  surfacePen = other.surfacePen;
  elementFlags = other.elementFlags;
  contourFlags = other.contourFlags;
  projectionMode = other.projectionMode;
  separateLevelData = other.separateLevelData;
  meshInterval[0] = other.meshInterval[0];
  meshInterval[1] = other.meshInterval[1];
  smoothing[0] = other.smoothing[0];
  smoothing[1] = other.smoothing[1];
  colorMode = other.colorMode;
  automaticLevels = other.automaticLevels;
  // From here a failure skips the remaining copies but undoes nothing: the plain settings are
  // already the other's, while the levels may still be the old ones.
  int status = gradientStart.Assign(other.gradientStart);
  if (status == VT_OK) status = gradientEnd.Assign(other.gradientEnd);
  // The other's own axis lives inside the other object, so pointing at it would dangle once that
  // object is gone.
  const bool ownOrNone = other.levelAxis == nullptr || other.levelAxis == &other.ownAxis;
  levelAxis = ownOrNone ? &ownAxis : other.levelAxis;
  if (status == VT_OK) status = levels.CopyContents(&other.levels);
  return status;
}

// Neither the own axis nor the choice of level axis takes part, so two descriptions that differ
// only there compare as equal.
int VtSurfaceDesc::CompareContents(const VtSurfaceDesc &other) const {
  const bool same = !surfaceBrush.Differs(other.surfaceBrush) &&
                    !surfacePen.Differs(other.surfacePen) && elementFlags == other.elementFlags &&
                    contourFlags == other.contourFlags && projectionMode == other.projectionMode &&
                    separateLevelData == other.separateLevelData &&
                    std::equal(meshInterval, meshInterval + 2, other.meshInterval) &&
                    std::equal(smoothing, smoothing + 2, other.smoothing) &&
                    colorMode == other.colorMode && automaticLevels == other.automaticLevels &&
                    gradientStart.CompareLevel(other.gradientStart) == 0 &&
                    gradientEnd.CompareLevel(other.gradientEnd) == 0 &&
                    levels.GetSize() == other.levels.GetSize();
  if (!same) return 1;
  for (int i = 0; i < levels.GetSize(); i++) {
    const VtObject *mine = levels.GetAt(i);
    const VtObject *theirs = other.levels.GetAt(i);
    // Shared items and pairs of empty slots pass by pointer alone; only distinct items need the
    // full comparison.
    if (mine != theirs && (mine == nullptr || !mine->IsEqual(theirs))) return 1;
  }
  return 0;
}

bool VtSurfaceDesc::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareContents(*static_cast<const VtSurfaceDesc *>(other)) == 0;
}

// The class comparison comes first because the cast below is valid only for an object of this
// class. Unlike IsEqual, this needs a non-null argument.
int VtSurfaceDesc::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return CompareContents(*static_cast<const VtSurfaceDesc *>(other));
}

int VtSurfaceDesc::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtSurfaceDesc::classInfo)) return VT_INCOMPATIBLE;
  return Assign(*static_cast<const VtSurfaceDesc *>(source));
}

void VtSurfaceDesc::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : &classInfo);
}

void VtSurfaceDesc::SetContourFlag(int flag, int on) {
  // Other bits are kept: turning lines on makes 0x3201 into 0x3205.
  SetContourFlags(static_cast<uint16_t>(on != 0 ? contourFlags | flag : contourFlags & ~flag));
}

void VtSurfaceDesc::SetContourFlags(uint16_t flags) {
  if (flags == contourFlags) return;
  // Stored before the notification, so an observer that reads the flags back sees the new ones.
  contourFlags = flags;
  Notify(kSurfaceChanged, 0, nullptr);
}

void VtSurfaceDesc::SetMeshIntervals(int first, int second) {
  meshInterval[0] = first;
  meshInterval[1] = second;
}

void VtSurfaceDesc::SetSmoothing(int first, int second) {
  smoothing[0] = bounded_smoothing(first);
  smoothing[1] = bounded_smoothing(second);
}

// Copies field by field, so the gradient item keeps its own label and position, whereas Assign
// hands over the whole item.
void VtSurfaceDesc::SetGradientStart(const VtCLineItem &item) {
  gradientStart.level = item.level;
  gradientStart.brush = item.brush;
  gradientStart.pen = item.pen;
}

void VtSurfaceDesc::SetGradientEnd(const VtCLineItem &item) {
  gradientEnd.level = item.level;
  gradientEnd.brush = item.brush;
  gradientEnd.pen = item.pen;
}

VtString *VtSurfaceDesc::GetLineLabel(int n) const { return LineAt(n)->GetLabel(); }

int VtSurfaceDesc::GetLastBand() const {
  return lineTable.GetSize() > 0 ? lineTable.GetSize() - 1 : 0;
}

int VtSurfaceDesc::WriteContents(VtArchive &archive) {
  archive << surfaceBrush << surfacePen;
  archive.WriteUInt(static_cast<unsigned>(smoothing[0]));
  archive.WriteUInt(static_cast<unsigned>(smoothing[1]));
  archive.WriteInt(separateLevelData);
  if (archive.IsGood()) archive.WriteObject(&levels);
  if (archive.IsGood()) archive.WriteObject(&ownAxis);
  archive.WriteInt(automaticLevels);
  if (archive.IsGood()) archive.WriteObject(&gradientStart);
  if (archive.IsGood()) archive.WriteObject(&gradientEnd);
  archive.WriteShort(elementFlags).WriteUShort(contourFlags);
  // These are held in 32 bits but stored in 16, so only values within the range of a short come
  // back unchanged.
  for (int32_t value : {projectionMode, meshInterval[0], meshInterval[1], colorMode}) {
    archive.WriteShort(static_cast<int16_t>(value));
  }
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtSurfaceDesc::ReadContents(VtArchive &archive, int) {
  archive >> surfaceBrush >> surfacePen;
  for (int32_t &steps : smoothing) {
    unsigned stored = 0;
    archive.ReadUInt(&stored);
    // The cap comes before the cast: 0xffffffff gives 65535 and then 50, where a direct cast would
    // give -1 and then 0.
    steps = bounded_smoothing(static_cast<int>(std::min(stored, 0xffffu)));
  }
  archive.ReadInt(&separateLevelData);
  if (archive.IsGood()) archive.ReadObject(&levels, &VtArray::classInfo);
  if (archive.IsGood()) archive.ReadObject(&ownAxis, &VtAxis::classInfo);
  archive.ReadInt(&automaticLevels);
  if (archive.IsGood()) archive.ReadObject(&gradientStart, &VtCLineItem::classInfo);
  if (archive.IsGood()) archive.ReadObject(&gradientEnd, &VtCLineItem::classInfo);
  archive.ReadShort(&elementFlags).ReadUShort(&contourFlags);
  for (int32_t *value : {&projectionMode, &meshInterval[0], &meshInterval[1], &colorMode}) {
    // Starting from the current value means that a read that delivers nothing leaves the setting
    // as it was.
    int16_t stored = static_cast<int16_t>(*value);
    archive.ReadShort(&stored);
    *value = stored;
  }
  if (archive.IsGood()) VtObject::Read(archive);
  SortLevels();
  return archive.GetStatus();
}

// Insertion sort by level (few levels); empty slots go last.
void VtSurfaceDesc::SortLevels() {
  // An empty slot counts as above any item, so items move in front of it. The strict comparison
  // keeps equal levels in their existing order.
  auto above = [](const VtObject *a, const VtCLineItem *b) {
    return a == nullptr || static_cast<const VtCLineItem *>(a)->level > b->level;
  };
  for (int i = 1; i < levels.GetSize(); i++) {
    VtCLineItem *item = LevelAt(i);
    if (item == nullptr) continue;
    // The shifting below overwrites the item's slot, which may hold the only reference to it, so
    // one is held until it is placed again.
    item->AddRef();
    int j = i;
    // Levels 5, empty, 3: the 3 is taken from slot 2, the empty slot and then the 5 move up by
    // one, and the 3 lands in slot 0, giving 3, 5, empty.
    for (; j > 0 && above(levels.GetAt(j - 1), item); j--) levels.SetAt(j, levels.GetAt(j - 1));
    levels.SetAt(j, item);
    item->Release();
  }
}

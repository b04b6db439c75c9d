/*
 * Holds the levels of a surface description, ordered by class and then by level. A band item
 * carries a fill; a line item adds a pen and a counted label, and can be copied, written and read
 * back. Label changes go through SetLabel, which keeps the count right.
 */
#include "vt/plot/surface_items.h"

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtCBandItem)
VT_CONCRETE(VtCLineItem)

VtCBandItem::VtCBandItem(const VtColor &color) : brush(VtBrush::Solid(color)) {}

bool VtCBandItem::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareLevel(*static_cast<const VtCBandItem *>(other)) == 0;
}

int VtCBandItem::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return CompareLevel(*static_cast<const VtCBandItem *>(other));
}

int VtCBandItem::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtCBandItem::classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtCBandItem *>(source);
  level = other->level;
  brush = other->brush;
  return VT_OK;
}

int VtCBandItem::CompareLevel(const VtCBandItem &other) const {
  // Levels 2.0 and 3.5 give 0 - 1 = -1. Subtracting the levels and converting to int would lose
  // differences below 1.
  return (level > other.level) - (level < other.level);
}

VtCLineItem::VtCLineItem(const VtColor &color)
    : VtCBandItem(color), pen(VtPen::Solid(color, color)) {
  pen.style = 9;
  pen.width = 20.0f;
}

VtCLineItem::~VtCLineItem() { SetLabel(nullptr); }

void VtCLineItem::SetLabel(VtString *next) {
  // The new label is counted before the old one is released, so setting the same string again
  // cannot destroy it.
  if (next != nullptr) next->AddRef();
  if (label != nullptr) label->Release();
  label = next;
}

int VtCLineItem::Assign(const VtCLineItem &other) {
  level = other.level;
  brush = other.brush;
  pen = other.pen;
  VtString *copy = nullptr;
  if (other.label != nullptr) {
    copy = static_cast<VtString *>(other.label->Clone());
    // Level, brush and pen have already been taken over here; the old label stays.
    if (copy == nullptr) return VT_NO_MEMORY;
  }
  SetLabel(copy);
  // SetLabel holds its own count, so the clone's first one is given up.
  if (copy != nullptr) copy->Release();
  return VT_OK;
}

int VtCLineItem::WriteContents(VtArchive &archive) {
  archive.WriteDouble(level);
  archive << brush << pen;
  if (archive.IsGood()) archive.WriteObject(label);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtCLineItem::ReadContents(VtArchive &archive, int) {
  // The order must match WriteContents: level, brush, pen, label, then the base object.
  archive.ReadDouble(&level);
  archive >> brush >> pen;
  if (archive.IsGood()) {
    VtRef<VtString> read;
    archive >> read;
    SetLabel(read.Get());
  }
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

/*
 * Extends a value block with a format kind and a label flag, and adds the percent sign to its
 * text. Copying, comparing, reading and writing each handle these two fields here and leave the
 * rest to the value block. The setters notify only on a real change, so setting the same value
 * again costs nothing.
 */
#include "vt/chart/axis_scale_block.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtAxisScaleBlock)

int VtAxisScaleBlock::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtAxisScaleBlock *>(source);
  formatKind = other->formatKind;
  labelFlag = other->labelFlag;
  return VtValueBlock::CopyFrom(source);
}

int VtAxisScaleBlock::Compare(const VtObject *other) const {
  // A difference in class returns before the cast below, which needs the other object to be a
  // scale block.
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  const int byFormat = formatKind - static_cast<const VtAxisScaleBlock *>(other)->formatKind;
  return byFormat != 0 ? byFormat : VtValueBlock::Compare(other);
}

int VtAxisScaleBlock::Layout(VtDeviceDriver &driver) {
  // Asked before the base layout, which may make the text. Without it a second layout would turn
  // "12 %" into "12 % %".
  const bool madeBefore = IsValueTextMade();
  const int status = VtValueBlock::Layout(driver);
  if (status != VT_OK || formatKind != kPercent || madeBefore || GetValue() == nullptr ||
      GetText() == nullptr) {
    return status;
  }
  GetText()->AppendText(" %");
  // The base has just laid out the text without its suffix, so the layout is marked stale before
  // the text block runs again.
  layoutValid = 0;
  SetAutoPlacement(-1);
  VtTextBlock::Layout(driver);
  return status;
}

void VtAxisScaleBlock::SetFormatKind(int kind) {
  if (kind == 2) kind = 1;
  if (kind == formatKind) return;
  formatKind = kind;
  Notify(0, 0, nullptr);
}

void VtAxisScaleBlock::SetLabelFlag(int flag) {
  if (flag == labelFlag) return;
  labelFlag = flag;
  Notify(0, 0, nullptr);
}

int VtAxisScaleBlock::WriteContents(VtArchive &archive) {
  archive.WriteInt(labelFlag);
  archive.WriteShort(static_cast<int16_t>(formatKind));
  if (archive.IsGood()) VtValueBlock::Write(archive);
  return archive.GetStatus();
}

int VtAxisScaleBlock::ReadContents(VtArchive &archive, int) {
  // The member is an int but its stored form is a short, hence the local. The order of reads must
  // match WriteContents.
  int16_t kind = static_cast<int16_t>(formatKind);
  archive.ReadInt(&labelFlag).ReadShort(&kind);
  formatKind = kind;
  if (archive.IsGood()) VtValueBlock::Read(archive);
  return archive.GetStatus();
}

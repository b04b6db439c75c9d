/*
 * Keeps a text block's text in step with a value by making it late. SetValue, Notify and
 * ReadContents clear valueValid; the next Layout finds it zero, sets it and lets MakeText print
 * the value into valueText before the text block lays itself out. SetText gets the address of
 * valueText, so that string has to live as long as the text uses it.
 */
#include "vt/graphics/value_block.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/data_grid.h"

VT_CONCRETE(VtValueBlock)

// The text must let go of valueText before valueText goes.
VtValueBlock::~VtValueBlock() { SetText(nullptr); }

int VtValueBlock::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  return Assign(*static_cast<const VtValueBlock *>(source));
}

int VtValueBlock::Assign(const VtValueBlock &other) {
  value.Assign(other.value.Get());
  valueValid = other.valueValid;
  return VtTextBlock::Assign(other);
}

void VtValueBlock::SetValue(VtValue *shown) {
  value.Assign(shown);
  sizeValid = 0;
  layoutValid = 0;
  valueValid = 0;
  Notify(0, 0, nullptr);
}

void VtValueBlock::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtTextBlock::Notify(what, data, sender);
  if (what == 0 && IsLinked() && value.Get() != nullptr) valueValid = 0;
}

void VtValueBlock::MakeText() {
  baseColour = font.GetColor();
  if (linkedRange == nullptr) {
    value->GetString(&valueText);
    SetText(&valueText);
    return;
  }
  VtGridRange *range = linkedRange;
  // A value that is no string and has no linked grid reaches neither branch below, so the old text
  // is dropped first.
  valueText.FreeBuffer();
  if (value->IsString()) {
    valueText.AssignString(static_cast<const VtString *>(value.Get()));
  } else if (linkedGrid.Get() != nullptr) {
    valueText.AssignString(linkedGrid->FormatRangeNumber(value.Get(), range));
  }
  SetText(&valueText);
  linkedRange = range;  // SetText ends the link
}

int VtValueBlock::Layout(VtDeviceDriver &driver) {
  if (valueValid == 0) {
    // Set for a null value too, which leaves the block's own text as it is.
    valueValid = -1;
    if (value.Get() != nullptr) MakeText();
  }
  VtTextBlock::Layout(driver);
  return VT_OK;
}

int VtValueBlock::WriteContents(VtArchive &archive) {
  archive.WriteObject(value.Get());
  if (archive.IsGood()) VtTextBlock::Write(archive);
  return archive.GetStatus();
}

int VtValueBlock::ReadContents(VtArchive &archive, int) {
  archive >> value;
  if (archive.IsGood()) VtTextBlock::Read(archive);
  valueValid = 0;
  return archive.GetStatus();
}

/*
 * Keeps the state of a piece of text that may mirror a grid cell: setters, cell link, copying and
 * stored form. A typical setter compares, stores the value, clears the caches it makes stale and
 * calls NotifyChange, which sends code 1 through Notify to the observers. Code 0 reaching Notify
 * on a linked block first refreshes the text from the cell. sizeValid guards the measured size and
 * layoutValid the layout, so a new setter must clear whichever its value affects.
 */
#include "vt/graphics/text_block.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"

VT_CONCRETE(VtTextBlock)

VtTextBlock::VtTextBlock(int32_t blockMargin) : margin(blockMargin) {}

// The link part's own destructor detaches it from its subjects and
// observers.
VtTextBlock::~VtTextBlock() = default;

// SetText ends a link by clearing the range alone and leaves the grid reference in place, so both
// have to be tested.
bool VtTextBlock::IsLinked() const { return linkedGrid.Get() != nullptr && linkedRange != nullptr; }

int VtTextBlock::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtTextBlock::CopyFrom(const VtObject *source) {
  // The source may be of this block's class or one derived from it, which makes the cast below
  // valid.
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  return Assign(*static_cast<const VtTextBlock *>(source));
}

void VtTextBlock::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  // The block's own changes travel as 1 and so never trigger a reload of the cell.
  if (IsLinked() && what == 0) {
    layoutValid = 0;
    sizeValid = 0;
    VtString *cell = linkedGrid->GetCellTextAt(linkedRange, linkedIndex);
    // A text released by SetText (null) gets a new string for the cell.
    if (text.Get() == nullptr) text.Adopt(vt_new<VtString>());
    if (text.Get() != nullptr) text->AssignString(cell);
  }
  // Passed on whether or not the text was refreshed; without a sender the block names its own
  // class.
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : GetClassInfo());
}

void VtTextBlock::SetText(VtString *string) {
  if (string == nullptr) {
    text.Reset();
    return;
  }
  // A text given ends the cell link even when it reads as the one shown:
  // a link left would bring the cell's text back at the next change.
  linkedRange = nullptr;
  // For an equal string the block keeps the object it holds, and observers are not told that the
  // link ended.
  if (VtObject::CompareObjects(text.Get(), string) == 0) return;
  text.Assign(string);
  layoutValid = 0;
  sizeValid = 0;
  NotifyChange();
}

// Leaves both caches alone, as SetAnchor does, while SetPlacement clears them for a difference in
// any field.
void VtTextBlock::SetJustification(int justification) {
  if (placement.justification == justification) return;
  placement.justification = justification;
  NotifyChange();
}

void VtTextBlock::SetAnchor(int anchor) {
  if (placement.anchor == anchor) return;
  placement.anchor = anchor;
  NotifyChange();
}

void VtTextBlock::SetOrientation(int orientation) {
  // Changing a copy and handing it to SetPlacement leaves the comparison, the cache clearing and
  // the notice in one place.
  VtTextPlacement changed = placement;
  changed.orientation = orientation;
  SetPlacement(changed);
}

void VtTextBlock::SetWordWrap(int wordWrap) {
  VtTextPlacement changed = placement;
  changed.wordWrap = wordWrap;
  SetPlacement(changed);
}

void VtTextBlock::SetPlacement(const VtTextPlacement &newPlacement) {
  if (placement == newPlacement) return;
  placement = newPlacement;
  layoutValid = 0;
  sizeValid = 0;
  NotifyChange();
}

void VtTextBlock::FrameChanged() {
  layoutValid = 0;
  // Without word wrap the measured size does not depend on the frame and stays valid.
  if (placement.wordWrap != 0) sizeValid = 0;
}

void VtTextBlock::SetAutoPlacement(int on) {
  // Values are compared as they are, not as true or false: the initial -1 followed by 1 counts as
  // a change.
  if (autoPlacement == on) return;
  autoPlacement = on;
  FrameChanged();
  NotifyChange();
}

void VtTextBlock::SetMargin(int32_t twips) {
  if (margin == twips) return;
  margin = twips;
  FrameChanged();
  NotifyChange();
}

void VtTextBlock::SetMeasureOption(int option) {
  if (measureOption == option) return;
  measureOption = option;
  layoutValid = 0;
  sizeValid = 0;
  NotifyChange();
}

void VtTextBlock::SetBackdrop(VtBackdrop *shared) {
  if (VtObject::CompareObjects(backdrop.Get(), shared) == 0) return;
  backdrop.Assign(shared);
  // The size stays valid, as a backdrop does not alter the text's measurements.
  layoutValid = 0;
  NotifyChange();
}

void VtTextBlock::SetFont(const VtFont &newFont) {
  if (!font.Differs(&newFont)) return;
  font.Assign(newFont);
  layoutValid = 0;
  sizeValid = 0;
  NotifyChange();
}

void VtTextBlock::SetPosition(VtPoint2i position) {
  // The size is kept: a frame from (100, 200) to (400, 260) moved to (0, 0) ends at (300, 60). The
  // measured size therefore survives, even with word wrap.
  const VtRect2i moved(position, position + GetOffset());
  if (moved == frame) return;
  frame = moved;
  layoutValid = 0;
  NotifyChange();
}

void VtTextBlock::SetOffset(VtPoint2i size) {
  // An unchanged size still goes through while automatic placement is on, because the call also
  // has to switch that off.
  if (GetOffset() == size && autoPlacement == 0) return;
  frame.max = frame.min + size;
  autoPlacement = 0;
  FrameChanged();
  NotifyChange();
}

void VtTextBlock::SetFrame(const VtRect2i &rect) {
  // There is no comparison here, so the same rectangle again still clears the layout and notifies.
  frame = rect;
  autoPlacement = 0;
  FrameChanged();
  NotifyChange();
}

// An earlier range's observation is kept, as the link only ever adds.
void VtTextBlock::SetTextLink(VtDataGrid *grid, VtGridRange *range, int index) {
  linkedGrid.Assign(grid);
  linkedRange = range;
  linkedIndex = index;
  if (range == nullptr) {
    // SetFont may notify by itself, so observers can hear this call twice.
    SetFont(VtFont::DefaultFont);
  } else {
    // The cell is read now only if the block holds no text; a text already there stays until the
    // range reports a change.
    if (text.Get() == nullptr && grid != nullptr) {
      text.Adopt(vt_new<VtString>());
      if (text.Get() != nullptr) text->AssignString(grid->GetCellTextAt(range, index));
    }
    // Observing the range is what brings its later changes to Notify.
    Attach(range);
    // The font is filled in directly, bypassing SetFont, so the caches are cleared below.
    if (grid != nullptr) grid->GetRangeFont(range, &font);
  }
  layoutValid = 0;
  sizeValid = 0;
  NotifyChange();
}

int VtTextBlock::Assign(const VtTextBlock &other) {
  if (&other == this) return VT_OK;
  // Missing objects are made before anything is copied, so running out of memory here leaves the
  // placement, frame and caches untouched. A part the other block lacks is kept, not cleared.
  if (other.backdrop.Get() != nullptr && backdrop.Get() == nullptr) {
    backdrop.Adopt(vt_new<VtBackdrop>());
    if (backdrop.Get() == nullptr) return VT_NO_MEMORY;
  }
  if (other.text.Get() != nullptr && text.Get() == nullptr) {
    text.Adopt(vt_new<VtString>());
    if (text.Get() == nullptr) return VT_NO_MEMORY;
  }
  int status = VT_OK;
  if (other.backdrop.Get() != nullptr) backdrop->Assign(*other.backdrop.Get());
  if (other.text.Get() != nullptr) status = text->AssignString(other.text.Get());
  if (status == VT_OK) status = font.CopyFrom(&other.font);
  if (status != VT_OK) return status;
  placement = other.placement;
  autoPlacement = other.autoPlacement;
  // The valid flags travel with the frame, size and rectangle they describe. No notice is sent;
  // that is left to the caller.
  layoutValid = other.layoutValid;
  margin = other.margin;
  frame = other.frame;
  sizeValid = other.sizeValid;
  textSize = other.textSize;
  textRect = other.textRect;
  return VT_OK;
}

int VtTextBlock::WriteContents(VtArchive &archive) {
  // The sequence of writes is the stored form, and ReadContents must follow it step by step.
  placement.Write(archive);
  archive.WriteInt(autoPlacement);
  archive.WriteObject(backdrop.Get());
  archive.WriteObject(&font);
  archive.WriteInt(layoutValid).WriteLong(margin);
  frame.Write(archive);
  archive.WriteInt(sizeValid);
  archive.WriteObject(text.Get());
  textSize.Write(archive);
  textRect.Write(archive);
  archive.WriteShort(static_cast<int16_t>(measureOption));
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

// Schema 1 has no measuring option. A block read back is unlinked.
int VtTextBlock::ReadContents(VtArchive &archive, int schema) {
  placement.Read(archive);
  archive.ReadInt(&autoPlacement);
  archive >> backdrop;
  // The font is a member read in place, not a reference to be replaced, and is skipped once the
  // archive has failed.
  if (archive.IsGood()) archive.ReadObject(&font, &VtFont::classInfo);
  archive.ReadInt(&layoutValid).ReadLong(&margin);
  frame.Read(archive);
  archive.ReadInt(&sizeValid);
  archive >> text;
  textSize.Read(archive);
  textRect.Read(archive);
  // Starting from 0 gives schema 1 blocks a defined option.
  int16_t option = 0;
  if (schema >= 2) archive.ReadShort(&option);
  measureOption = option;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

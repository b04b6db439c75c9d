/*
 * Keeps a section's settings and decides when it has to be laid out again. The setters ignore an
 * unchanged value; otherwise they store it, clear one or both validity flags and call
 * SectionChanged, an empty hook here that derived classes override to tell their observers.
 * NeedsLayout later turns a cleared flag into a ClearLayout call and an answer of 1. The remaining
 * hooks are neutral defaults: the content takes all the room offered, draws nothing and has no
 * selection.
 */
#include "vt/chart/chart_section.h"

#include "vt/base/status.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/window/window.h"

VT_CONCRETE(VtChartSection)

namespace {

constexpr int16_t kPlacementVersion = 1;

}  // namespace

int VtSectionPlacement::Write(VtArchive &archive) const {
  archive.WriteShort(kPlacementVersion).WriteInt(shown);
  archive.WriteFloat(rect.min.x).WriteFloat(rect.min.y);
  archive.WriteFloat(rect.max.x).WriteFloat(rect.max.y);
  archive.WriteShort(static_cast<int16_t>(position));
  return archive.GetStatus();
}

// The fields go into a local placement that replaces this one only when the archive is still good
// at the end, so a failed read or a newer version leaves the old placement whole. The position
// passes through a short, its stored width.
int VtSectionPlacement::Read(VtArchive &archive) {
  int16_t version = 0;
  archive.ReadShort(&version);
  if (archive.IsGood() && version > kPlacementVersion) archive.SetStatus(VT_NEWER_SCHEMA);
  VtSectionPlacement read;
  int16_t code = 0;
  archive.ReadInt(&read.shown);
  archive.ReadFloat(&read.rect.min.x).ReadFloat(&read.rect.min.y);
  archive.ReadFloat(&read.rect.max.x).ReadFloat(&read.rect.max.y);
  archive.ReadShort(&code);
  if (archive.IsGood()) {
    read.position = code;
    *this = read;
  }
  return archive.GetStatus();
}

VtChartSection::VtChartSection() : backdrop(VtBackdrop::Default) {}

VtChartSection::~VtChartSection() = default;

int VtChartSection::WriteContents(VtArchive &archive) {
  archive.WriteShort(margin).WriteShort(spacing);
  placement.Write(archive);
  if (archive.IsGood()) archive.WriteObject(&backdrop);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtChartSection::ReadContents(VtArchive &archive, int) {
  archive.ReadShort(&margin).ReadShort(&spacing);
  if (archive.IsGood()) placement.Read(archive);
  if (archive.IsGood()) archive.ReadObject(&backdrop, &VtBackdrop::classInfo);
  // The flags are not stored, so a section just read counts as not laid out, even when the read
  // failed.
  contentValid = 0;
  layoutValid = 0;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

bool VtChartSection::IsEqual(const VtObject *other) const {
  return other != nullptr && GetClassInfo() == other->GetClassInfo() &&
         CompareSection(static_cast<const VtChartSection *>(other)) == 0;
}

// Orders by class first, so the cast is reached only for sections of one class. Unlike IsEqual it
// needs a non-null `other`.
int VtChartSection::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return CompareSection(static_cast<const VtChartSection *>(other));
}

// Copies the flags as they are, so a copy of a laid-out section counts as laid out, and sends no
// SectionChanged.
int VtChartSection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChartSection *>(source);
  margin = other->margin;
  spacing = other->spacing;
  placement = other->placement;
  contentValid = other->contentValid;
  layoutValid = other->layoutValid;
  backdrop.Assign(other->backdrop);
  return VT_OK;
}

void VtChartSection::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : GetClassInfo());
}

// 0 means equal: two sections of one class compare equal, whatever their margin or placement,
// unless the class overrides this.
int VtChartSection::CompareSection(const VtChartSection *) const { return 0; }

VtSelection *VtChartSection::CreateSelection() { return nullptr; }

void VtChartSection::DrawContents(VtRenderDriverBase &, const VtRect2f &, VtChart *) {}

void VtChartSection::ClearLayout(VtChart *) {}

void VtChartSection::ArrangeContent(VtRenderDriverBase &, const VtRect2f &, VtChart *) {}

int VtChartSection::MeasureContent(VtRenderDriverBase &, VtPoint2f available, VtChart *,
                                   VtPoint2f *size) {
  *size = available;
  return VT_OK;
}

void VtChartSection::SectionChanged(int16_t) {}

// Replaces the selection held so far. A selection that is not a VtChartItemSelection is kept too,
// but is not tied to this section.
int VtChartSection::AttachSelection(VtWindow *window) {
  VtSelection *made = CreateSelection();
  if (made == nullptr) return VT_NO_MEMORY;
  selection.Adopt(made);
  made->SetWindow(window);
  auto *item =
      static_cast<VtChartItemSelection *>(vt_cast_check(made, &VtChartItemSelection::classInfo));
  if (item != nullptr) item->SetSection(this);
  return VT_OK;
}

// Writes the fields directly rather than through the setters, so that observers hear of one change
// instead of one per field.
int VtChartSection::SetDefaults() {
  spacing = 120;
  margin = 120;
  placement.position = VT_SECTION_TOP;
  backdrop.Assign(VtBackdrop::Default);
  Invalidate();
  return VT_OK;
}

// The flags are cleared before the call, so an observer that reacts at once already finds the
// section invalid.
void VtChartSection::Invalidate() {
  contentValid = 0;
  layoutValid = 0;
  SectionChanged(VT_SECTION_LAYOUT_CHANGED);
}

void VtChartSection::SetShown(int value) {
  if (value == placement.shown) return;
  placement.shown = value;
  Invalidate();
}

// A move leaves the content flag alone, but NeedsLayout still answers 1 because it wants both
// flags set.
void VtChartSection::SetPosition(int value) {
  if (value == placement.position) return;
  placement.position = value;
  layoutValid = 0;
  SectionChanged(VT_SECTION_LAYOUT_CHANGED);
}

void VtChartSection::SetMargin(int16_t value) {
  if (value == margin) return;
  margin = value;
  Invalidate();
}

void VtChartSection::SetSpacing(int16_t value) {
  if (value == spacing) return;
  spacing = value;
  Invalidate();
}

// The place stays valid: only the content is arranged again.
void VtChartSection::SetRect(const VtRect2f &rect) {
  // The same rectangle still counts as a change when the section was docked, because it now
  // becomes free.
  if (placement.position == VT_SECTION_FREE && placement.rect == rect) return;
  placement.rect = rect;
  placement.position = VT_SECTION_FREE;
  contentValid = 0;
  SectionChanged(VT_SECTION_LAYOUT_CHANGED);
}

// All three fields are in place before the single notification, so no observer sees a half-changed
// placement.
void VtChartSection::SetPlacement(const VtSectionPlacement &next) {
  if (placement.IsSame(next)) return;
  placement.shown = next.shown;
  placement.position = next.position;
  placement.rect = next.rect;
  Invalidate();
}

void VtChartSection::ActivateSelection() {
  if (selection.Get() == nullptr) {
    VtSelection *made = CreateSelection();
    if (made == nullptr) return;
    selection.Adopt(made);
  }
  selection->Select(true);
}

bool VtChartSection::OpenItemTag(VtRenderDriverBase &driver, VtChItemTag *tag) {
  // The tag gets the result of the cast even when it is null.
  tag->selection = static_cast<VtChartItemSelection *>(
      vt_cast_check(selection.Get(), &VtChartItemSelection::classInfo));
  if (tag->selection == nullptr) return false;
  vt_begin_item(driver, vt_chart_tag_sink(), tag);
  return true;
}

// Leaves the flags as they are: until the layout sets both, each further call clears the layout
// again and returns 1.
int VtChartSection::NeedsLayout(VtChart *chart) {
  if (contentValid != 0 && layoutValid != 0) return 0;
  ClearLayout(chart);
  return 1;
}

/*
 * Gives shadows, frames and backdrops their copying, comparing, storing and drawing. A backdrop
 * hands each job to its three parts in turn, and the archive order must be the same on writing and
 * reading. Draw passes the rectangle to the driver while it picks, and otherwise to the host hook,
 * which has ToHostBackdrop pack the parts into one record. FromHostBackdrop unpacks such a record
 * with masks that match the packing.
 */
#include "vt/graphics/backdrop.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/backdrop_hooks.h"
#include "vt/graphics/device_driver.h"

VT_CONCRETE(VtBackdrop)

constinit const VtBrush VtShadow::DefaultBrush{VtColor::Black, VtColor::White, 1};
constinit const VtPoint2i VtShadow::DefaultOffset{20, 20};
constinit const VtShadow VtShadow::Default{0, VtShadow::DefaultBrush, 20, 20};
constinit const VtFrame VtFrame::Default{};
// Built from the constant brush, not from VtFill::Default, whose own
// construction may come later.
const VtBackdrop VtBackdrop::Default{VtShadow::Default, VtFrame::Default,
                                     VtFill(VtFill::DefaultBrush)};

void VtShadow::Set(int32_t kind, const VtBrush &shadowBrush, VtPoint2i shadowOffset) {
  // Whatever intensity was set before is dropped here; a caller who wants another value assigns it
  // after Set.
  intensity = 255;
  style = kind;
  brush.Assign(shadowBrush);
  offset = VtPoint2f(static_cast<float>(shadowOffset.x), static_cast<float>(shadowOffset.y));
}

// Intensity counts here although the archive does not carry it: a shadow of intensity 100, stored
// and read into a new one, comes back at 255 and is not the same.
bool VtShadow::IsSame(const VtShadow &other) const {
  return style == other.style && brush.IsSame(other.brush) && intensity == other.intensity &&
         offset == other.offset;
}

int VtShadow::WriteContents(VtArchive &archive) const {
  brush.Write(archive);
  offset.Write(archive);
  archive.WriteShort(static_cast<int16_t>(style));
  return archive.GetStatus();
}

int VtShadow::ReadContents(VtArchive &archive) {
  brush.Read(archive);
  offset.Read(archive);
  // The stored style has 16 bits and the field 32, so it passes through a local; a failed read
  // leaves the old style in place.
  int16_t kind = 0;
  archive.ReadShort(&kind);
  if (archive.IsGood()) style = kind;
  return archive.GetStatus();
}

void VtFrame::Set(int16_t kind, int16_t isShown, const VtPen &framePen) {
  style = kind;
  shown = isShown;
  pen.Assign(framePen);
}

bool VtFrame::IsSame(const VtFrame &other) const {
  return style == other.style && shown == other.shown && pen.IsSame(other.pen);
}

int VtFrame::WriteContents(VtArchive &archive) const {
  pen.Write(archive);
  archive.WriteShort(style).WriteShort(shown);
  return archive.GetStatus();
}

int VtFrame::ReadContents(VtArchive &archive) {
  pen.Read(archive);
  archive.ReadShort(&style).ReadShort(&shown);
  return archive.GetStatus();
}

void VtBackdrop::Assign(const VtBackdrop &other) {
  if (&other == this) return;
  shadow = other.shadow;
  frame = other.frame;
  fill.Assign(other.fill);
}

int VtBackdrop::Differs(const VtBackdrop &other) const {
  return !shadow.IsSame(other.shadow) || !frame.IsSame(other.frame) || fill.Differs(other.fill) != 0
             ? 1
             : 0;
}

int VtBackdrop::GeometryDiffers(const VtBackdrop &other) const {
  // Colours, brushes and the shadow's style are left out, so a change in those alone gives 0.
  return shadow.offset != other.shadow.offset || frame.style != other.frame.style ||
                 frame.shown != other.frame.shown || frame.pen.width != other.frame.pen.width
             ? 1
             : 0;
}

bool VtBackdrop::IsEqual(const VtObject *other) const {
  // The class test must stay first: the cast after it is valid only once the classes match.
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         Differs(*static_cast<const VtBackdrop *>(other)) == 0;
}

int VtBackdrop::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  // Two unequal backdrops give 1 whichever is asked, so within the class this tells difference and
  // not order.
  return Differs(*static_cast<const VtBackdrop *>(other));
}

int VtBackdrop::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  Assign(*static_cast<const VtBackdrop *>(source));
  return VT_OK;
}

// The style byte is the three low bytes or-ed together, unmasked, as old
// records hold them.
void VtBackdrop::ToHostBackdrop(HostBackdrop *record) const {
  fill.brush.ToHostBrush(&record->fill);
  shadow.brush.ToHostBrush(&record->shadow);
  frame.pen.ToHostPen(&record->frame);
  // Both flag bytes are set after the brushes are converted, so they hold the intensity and the
  // styles whatever the conversion put there.
  record->shadow.flags = static_cast<uint8_t>(shadow.intensity);
  record->fill.flags =
      static_cast<uint8_t>(static_cast<uint8_t>(shadow.style) | static_cast<uint8_t>(frame.style) |
                           static_cast<uint8_t>(frame.shown));
  // The casts cut toward zero: an offset of 20.7 travels as 20.
  record->offset_x = static_cast<int32_t>(shadow.offset.x);
  record->offset_y = static_cast<int32_t>(shadow.offset.y);
}

void VtBackdrop::FromHostBackdrop(const HostBackdrop *record) {
  frame.pen.FromHostPen(&record->frame);
  fill.brush.FromHostBrush(&record->fill);
  shadow.brush.FromHostBrush(&record->shadow);
  shadow.intensity = record->shadow.flags;
  const uint8_t styles = record->fill.flags;
  // The three fields come apart by mask: shadow style 2, frame style 4 and shown 32 pack to 38,
  // and 38 gives back 2, 4 and 32.
  shadow.style = styles & 0x03;
  frame.style = static_cast<int16_t>(styles & 0x1c);
  frame.shown = static_cast<int16_t>(styles & 0x20);
  shadow.offset =
      VtPoint2f(static_cast<float>(record->offset_x), static_cast<float>(record->offset_y));
}

VtRect2i VtBackdrop::GetFrameInsets() const {
  VtRect2i insets;
  host_backdrop_insets(*this, &insets);
  return insets;
}

int VtBackdrop::Draw(VtDeviceDriver &driver, const VtRect2i &rect) const {
  if (driver.GetPickMode() != 0) {
    driver.DrawRect(rect, fill.brush, VtPen::Null);
    return VT_OK;
  }
  // The device's result is dropped, so Draw gives 0 even when the device has no styled frame and
  // nothing appears.
  host_fill_backdrop(*this, driver.ToDeviceRect(rect));
  return VT_OK;
}

int VtBackdrop::WriteContents(VtArchive &archive) {
  shadow.Write(archive);
  frame.Write(archive);
  if (archive.IsGood()) archive.WriteObject(&fill);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

// The fill is read in place: a stored null or repeated reference fails
// with 1110.
int VtBackdrop::ReadContents(VtArchive &archive, int) {
  // Nothing is rolled back: when a later part fails, the parts read before it keep their new
  // values.
  shadow.Read(archive);
  frame.Read(archive);
  if (archive.IsGood()) archive.ReadObject(&fill, &VtFill::classInfo);
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

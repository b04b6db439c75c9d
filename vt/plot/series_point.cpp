/*
 * Loads, stores and copies the records a series keeps for single points, together with their two
 * kinds of override. ReadContents takes the fields in exactly the order in which WriteContents
 * puts them, so a change to one needs the same change in the other. The object part comes last,
 * and only while the archive is good; the archive's status is the result. Each CopyFrom clones
 * into local references first and replaces its own references only after the steps that can fail.
 */
#include "vt/plot/series_point.h"

#include "vt/base/status.h"

VT_CONCRETE(VtSeriesPointElement)
VT_CONCRETE(VtSeriesPointLabel)
VT_CONCRETE(VtSeriesPoint)

namespace {

// A clone of `source` of class T into `out` (none for none); false when
// a present source cannot be cloned.
template <typename T>
bool clone_into(const T *source, VtRef<T> *out) {
  out->Reset();
  // No source is a success with an empty reference, so copying from a record without an override
  // also removes the target's.
  if (source == nullptr) return true;
  out->Adopt(static_cast<T *>(source->Clone()));
  return out->Get() != nullptr;
}

}  // namespace

int VtSeriesPointElement::ReadContents(VtArchive &archive, int) {
  archive >> brush >> pen >> picture >> marker;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

int VtSeriesPointElement::WriteContents(VtArchive &archive) {
  archive << brush << pen;
  archive.WriteObject(picture.Get());
  archive << marker;
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtSeriesPointElement::CopyFrom(const VtObject *source) {
  // The class check is what makes the static_cast below valid; null is refused with the same
  // status.
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtSeriesPointElement *>(source);
  VtRef<VtPicture> copy;
  if (!clone_into(other.picture.Get(), &copy)) return VT_INCOMPATIBLE;
  picture.Assign(copy.Get());
  brush = other.brush;
  pen = other.pen;
  marker = other.marker;
  return VT_OK;
}

int VtSeriesPointLabel::ReadContents(VtArchive &archive, int) {
  archive.ReadInt(&customText).ReadInt(&contents);
  offset.Read(archive);
  placement.Read(archive);
  archive >> backdrop;
  if (archive.IsGood()) archive.ReadObject(&font, &VtFont::classInfo);
  // Location and leader are ints in memory but shorts in the archive. They pass through a
  // temporary and are stored only while the archive is good, so a failed read keeps the former
  // value.
  int16_t shortValue = 0;
  archive.ReadShort(&shortValue);
  if (archive.IsGood()) location = shortValue;
  archive.ReadShort(&shortValue);
  if (archive.IsGood()) leader = shortValue;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

int VtSeriesPointLabel::WriteContents(VtArchive &archive) {
  archive.WriteInt(customText).WriteInt(contents);
  offset.Write(archive);
  placement.Write(archive);
  archive.WriteObject(backdrop.Get());
  archive.WriteObject(&font);
  // Both are narrowed to 16 bits here, so they must lie within -32768 to 32767 to read back
  // unchanged.
  archive.WriteShort(static_cast<int16_t>(location)).WriteShort(static_cast<int16_t>(leader));
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtSeriesPointLabel::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtSeriesPointLabel *>(source);
  VtRef<VtBackdrop> copy;
  if (!clone_into(other.backdrop.Get(), &copy)) return VT_INCOMPATIBLE;
  // The font copy can fail too, so it comes before the plain assignments; an early return leaves
  // those fields as they were.
  const int status = font.CopyFrom(&other.font);
  if (status != VT_OK) return status;
  backdrop.Assign(copy.Get());
  location = other.location;
  customText = other.customText;
  contents = other.contents;
  leader = other.leader;
  offset = other.offset;
  placement = other.placement;
  return VT_OK;
}

int VtSeriesPoint::ReadContents(VtArchive &archive, int) {
  archive.ReadObject(&label, &VtSeriesLabel::classInfo);
  archive.ReadFloat(&explodeOffset);
  labelAnchor.Read(archive);
  archive >> appearance >> labelOverride;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

int VtSeriesPoint::WriteContents(VtArchive &archive) {
  archive.WriteObject(&label);
  archive.WriteFloat(explodeOffset);
  labelAnchor.Write(archive);
  archive.WriteObject(appearance.Get());
  archive.WriteObject(labelOverride.Get());
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtSeriesPoint::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtSeriesPoint *>(source);
  VtRef<VtSeriesPointElement> looks;
  VtRef<VtSeriesPointLabel> settings;
  // Both clones are made before this record is touched. If the second fails, the first is released
  // with its local reference.
  if (!clone_into(other.appearance.Get(), &looks) ||
      !clone_into(other.labelOverride.Get(), &settings))
    return VT_INCOMPATIBLE;
  // The label comes before the overrides, so that its failure leaves the appearance, label
  // settings, offset and anchor alone.
  const int status = label.Assign(other.label);
  if (status != VT_OK) return status;
  appearance.Assign(looks.Get());
  labelOverride.Assign(settings.Get());
  explodeOffset = other.explodeOffset;
  labelAnchor = other.labelAnchor;
  return VT_OK;
}

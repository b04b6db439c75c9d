/*
 * Keeps, compares and stores the fill of a chart area. The style chooses which part counts in a
 * comparison, while copying and storing handle the brush, gradient and picture whatever the style.
 * Reading must follow the order of writing, since the archive is consumed in sequence.
 */
#include "vt/graphics/fill.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtFill)

constinit const VtBrush VtFill::DefaultBrush{VtColor::Black, VtColor::White, 20};
// Copies DefaultBrush, which is constant-initialized and so is ready before this dynamic
// initializer runs.
const VtFill VtFill::Default{VtFill::DefaultBrush};

void VtGradient::Set(int32_t kind, const VtColor &first, const VtColor &second) {
  style = kind;
  from.Assign(first);
  to.Assign(second);
}

bool VtGradient::IsSame(const VtGradient &other) const {
  return style == other.style && from.IsSame(other.from) && to.IsSame(other.to);
}

int VtGradient::WriteContents(VtArchive &archive) const {
  from.Write(archive);
  to.Write(archive);
  archive.WriteShort(static_cast<int16_t>(style));
  return archive.GetStatus();
}

int VtGradient::ReadContents(VtArchive &archive) {
  from.Read(archive);
  to.Read(archive);
  int16_t kind = 0;
  archive.ReadShort(&kind);
  // The style is taken only from a good read; after a failure the former one stays.
  if (archive.IsGood()) style = kind;
  return archive.GetStatus();
}

// The brush and picture keep their values, but the gradient's colours are reset even when the
// style is not kGradient.
void VtFill::Set(int32_t fillStyle, int32_t gradientStyle) {
  style = fillStyle;
  gradient.Set(gradientStyle, VtColor::White, VtColor::LightBlue);
}

void VtFill::Assign(const VtFill &other) {
  if (&other == this) return;
  style = other.style;
  gradient.Assign(other.gradient);
  brush.Assign(other.brush);
  picture.Assign(other.picture);
}

int VtFill::Differs(const VtFill &other) const {
  if (style != other.style) return 1;
  // Pictures are compared before the style's own part, so two kNone fills can still differ. Two
  // kBrush fills with equal brushes and pictures but different gradients do not.
  const int pictures = picture.Differs(other.picture);
  if (pictures != 0) return pictures;
  if (style == kBrush) return brush.Differs(other.brush) ? 1 : 0;
  if (style == kGradient) return gradient.IsSame(other.gradient) ? 0 : 1;
  return 0;
}

bool VtFill::IsEqual(const VtObject *other) const {
  // The class test comes first because the cast below is valid only for a fill.
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         Differs(*static_cast<const VtFill *>(other)) == 0;
}

int VtFill::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return Differs(*static_cast<const VtFill *>(other));
}

int VtFill::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  Assign(*static_cast<const VtFill *>(source));
  return VT_OK;
}

int VtFill::WriteContents(VtArchive &archive) {
  brush.Write(archive);
  gradient.Write(archive);
  archive.WriteObject(&picture);
  archive.WriteShort(static_cast<int16_t>(style));
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

// The picture is read in place: a stored null or repeated reference
// fails with 1110.
int VtFill::ReadContents(VtArchive &archive, int) {
  brush.Read(archive);
  gradient.Read(archive);
  // Skipped once the archive has failed, so the picture is not read from a broken stream.
  if (archive.IsGood()) archive.ReadObject(&picture, &VtPicture::classInfo);
  int16_t kind = 0;
  archive.ReadShort(&kind);
  if (archive.IsGood()) style = kind;
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

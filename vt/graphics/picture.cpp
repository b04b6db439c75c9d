/*
 * Compares, copies and stores pictures, with Differs as the one test of sameness that IsEqual and
 * Compare use once the classes agree. The byObject flag decides whether the image or the name
 * identifies a picture, both in that test and in the stored form.
 */
#include "vt/graphics/picture.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_ABSTRACT(VtPict)
VT_CONCRETE(VtPicture)

void VtPicture::Set(VtString *pictureName, int32_t givenByObject, VtPict *pictureImage) {
  name.Assign(pictureName);
  image.Assign(pictureImage);
  byObject = givenByObject;
}

void VtPicture::Assign(const VtPicture &other) {
  if (&other == this) return;
  kind = other.kind;
  byObject = other.byObject;
  image.Assign(other.image.Get());
  name.Assign(other.name.Get());
}

intptr_t VtPicture::GetImageHandle() const {
  return image.Get() != nullptr ? image->GetHandle() : 0;
}

// The handles decide first: unequal ones differ, and two zeros are the same even when the names
// are not. With equal nonzero handles the flag, the kind and then the image or name must match,
// and a missing name counts as different.
int VtPicture::Differs(const VtPicture &other) const {
  const intptr_t handle = GetImageHandle();
  if (handle != other.GetImageHandle()) return 1;
  if (handle == 0) return 0;
  if (byObject != other.byObject || kind != other.kind) return 1;
  if (byObject != 0) return image.Get() != other.image.Get() ? 1 : 0;
  if (name.Get() == nullptr || other.name.Get() == nullptr) return 1;
  return name->CompareValue(other.name.Get()) != 0 ? 1 : 0;
}

bool VtPicture::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         Differs(*static_cast<const VtPicture *>(other)) == 0;
}

// Within one class the result is 0 or 1, which tells equal from different but gives no order.
int VtPicture::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return Differs(*static_cast<const VtPicture *>(other));
}

int VtPicture::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  Assign(*static_cast<const VtPicture *>(source));
  return VT_OK;
}

int VtPicture::WriteContents(VtArchive &archive) {
  // The flag goes ahead of the reference because ReadContents needs it to know which type follows.
  archive.WriteShort(static_cast<int16_t>(kind)).WriteInt(byObject);
  archive.WriteObject(byObject != 0 ? static_cast<VtObject *>(image.Get()) : name.Get());
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

// No image class can make objects, so a stored image fails the read with
// 1100. A name is kept; loading a picture by name finds nothing here.
int VtPicture::ReadContents(VtArchive &archive, int) {
  int16_t storedKind = 0;
  archive.ReadShort(&storedKind).ReadInt(&byObject);
  kind = storedKind;
  if (byObject != 0) {
    archive >> image;
  } else {
    archive >> name;
  }
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

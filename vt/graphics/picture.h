// Pictures of fills and markers: a kind and either a name or an image
// object. No image class exists in this system (VtPict makes no
// objects), so a picture's image is always absent and pictures draw
// nothing; a picture given by name keeps the name, and loading it finds
// nothing.
//
// Stored form: short kind, int byObject, then the image (byObject
// nonzero) or the name as an object reference, then the VtObject part.
#ifndef VORLA_VT_GRAPHICS_PICTURE_H
#define VORLA_VT_GRAPHICS_PICTURE_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/object.h"
#include "vt/base/string_value.h"

// The abstract image: its handle is what pictures compare.
class VtPict : public VtObject {
  VT_CLASS(VtPict)

 public:
  virtual intptr_t GetHandle() const = 0;
};

class VtPicture : public VtObject {
  VT_CLASS(VtPicture)

 public:
  // Kind 1, by neither (-1), no name, no image.
  VtPicture() = default;
  VtPicture(const VtPicture &other) : VtObject(other) { Assign(other); }
  VtPicture &operator=(const VtPicture &other) {
    Assign(other);
    return *this;
  }

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Of the same class and not Differs.
  bool IsEqual(const VtObject *other) const override;
  // The classes' order, else Differs.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a picture.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }

  // 1 when the pictures show different images, else 0; two pictures
  // without an image never differ.
  virtual int Differs(const VtPicture &other) const;
  virtual int GetKind() const { return kind; }
  // The image's handle, 0 when there is none.
  virtual intptr_t GetImageHandle() const;

  // Takes both references (counted) and the flag.
  void Set(VtString *pictureName, int32_t givenByObject, VtPict *pictureImage);
  // Kind, flag and both references (shared).
  void Assign(const VtPicture &other);
  VtString *GetName() const { return name.Get(); }
  VtPict *GetImage() const { return image.Get(); }
  int32_t IsByObject() const { return byObject; }

  // Kinds 2 and 4 scale with their output.
  static bool IsScalableKind(int32_t kind) { return kind == 2 || kind == 4; }

 private:
  int32_t kind = 1;
  int32_t byObject = -1;
  VtRef<VtString> name;
  VtRef<VtPict> image;
};

#endif

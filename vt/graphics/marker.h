// The symbol drawn at a data point: symbol number (0 or less draws
// nothing; the host knows shapes 1 to 15), the pen giving its colour and
// line width, its size in twips, a flag kept with it and an optional
// picture. A plain value stored inline by its owner: Write is a short
// version (2), then the pen, float size, the picture as an object
// reference, float symbol and int flag.
#ifndef VORLA_VT_GRAPHICS_MARKER_H
#define VORLA_VT_GRAPHICS_MARKER_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "vt/base/archive.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/picture.h"

class VtMarker {
 public:
  // Symbol 0, a solid black pen 20 twips wide, size 200, flag -1.
  VtMarker();
  VtMarker(const VtMarker &other) : VtMarker() { Assign(other); }
  VtMarker &operator=(const VtMarker &other) {
    Assign(other);
    return *this;
  }
  virtual ~VtMarker() = default;

  virtual bool IsPersistent() const { return true; }
  virtual int ReadContents(VtArchive &archive);
  virtual int WriteContents(VtArchive &archive) const;
  // A stored version above 2 sets 1108 and leaves the marker unchanged.
  virtual int Read(VtArchive &archive);
  virtual int Write(VtArchive &archive) const;

  void Assign(const VtMarker &other);
  // With an image, the pictures decide; else symbol, size, flag and pen.
  // 1 or 0.
  int IsSame(const VtMarker &other) const;
  int Differs(const VtMarker &other) const { return IsSame(other) == 0 ? 1 : 0; }

  // Symbol, width and size truncated toward zero.
  void ToHostMarker(HostMarker *record) const;
  // Colour, symbol, width and size; flag and picture stay.
  void FromHostMarker(const HostMarker *record);

  float symbol;
  VtPen pen;
  float size;
  int32_t flag;
  // Mutable: storing it hands its address to the archive.
  mutable VtPicture picture;
};

inline VtArchive &operator<<(VtArchive &archive, const VtMarker &marker) {
  return marker.Write(archive), archive;
}
inline VtArchive &operator>>(VtArchive &archive, VtMarker &marker) {
  return marker.Read(archive), archive;
}
// A held marker: int -1 and the marker, or int 0 for none.
int vt_write_marker_pointer(VtArchive &archive, const VtMarker *marker);
// Deletes the held marker, then reads one when the stored int is nonzero.
int vt_read_marker_pointer(VtArchive &archive, VtMarker **marker);

#endif

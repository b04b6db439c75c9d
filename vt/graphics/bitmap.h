// The off-screen bitmap a chart could draw into before copying to the
// screen. No off-screen driver exists in this system: CreateOffscreenDriver
// answers none, so buffered drawing never reaches the other operations,
// which only keep the handle. Stores nothing beyond the VtObject part.
#ifndef VORLA_VT_GRAPHICS_BITMAP_H
#define VORLA_VT_GRAPHICS_BITMAP_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"

class VtDisplayDriver;
class VtDeviceDriver;

class VtBitmap : public VtObject {
  VT_CLASS(VtBitmap)

 public:
  VtBitmap() = default;
  ~VtBitmap() override { Reset(); }

  // Null: no off-screen driver exists.
  VtDeviceDriver *CreateOffscreenDriver(VtDisplayDriver *, int) { return nullptr; }
  int32_t GetHandle() const { return handle; }
  // The handle becomes 0. 0.
  int Create(VtDisplayDriver *, VtPoint2i) {
    handle = 0;
    return 0;
  }
  int Attach(VtDeviceDriver *) { return 0; }
  int Detach(VtDeviceDriver *) { return 0; }
  int CopyTo(VtDisplayDriver *, const VtRect2i &, VtDeviceDriver *, VtPoint2i) { return 0; }
  void Reset() { handle = -1; }

 private:
  int32_t handle = -1;  // -1: no bitmap
};

#endif

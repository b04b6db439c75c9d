// How a chart area is painted: an optional drop shadow, an optional frame
// and a fill. The host draws all three at once with its styled frame,
// from the 36-byte host backdrop record below; while a driver picks, a
// backdrop is only its rectangle in the fill's brush.
//
// Stored form of a backdrop: the shadow, the frame, the fill as an object
// reference, then the VtObject part.
#ifndef VORLA_VT_GRAPHICS_BACKDROP_H
#define VORLA_VT_GRAPHICS_BACKDROP_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/fill.h"
#include "vt/graphics/pen.h"

class VtDeviceDriver;

// A plain value stored inline: short version 1, the brush, the offset,
// short style. The intensity is not stored and keeps its value on reading.
class VtShadow {
 public:
  // Style 0, solid black, offset (20, 20).
  constexpr VtShadow() : VtShadow(0, VtBrush(VtColor::Black, VtColor::White, 1), 20, 20) {}
  constexpr VtShadow(int32_t kind, const VtBrush &shadowBrush, int32_t dx, int32_t dy)
      : style(kind),
        intensity(255),
        brush(shadowBrush),
        offset(static_cast<float>(dx), static_cast<float>(dy)) {}
  constexpr VtShadow(const VtShadow &) = default;
  VtShadow &operator=(const VtShadow &) = default;

  // Intensity 255, the style, brush and offset.
  void Set(int32_t kind, const VtBrush &shadowBrush, VtPoint2i shadowOffset);
  // No brush pattern: no shadow.
  bool IsEmpty() const { return brush.IsEmpty(); }
  bool IsSame(const VtShadow &other) const;

  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  static const VtBrush DefaultBrush;
  static const VtPoint2i DefaultOffset;
  static const VtShadow Default;

  int32_t style;      // the host's shadow kind 0 to 3
  int16_t intensity;  // 0 to 255, passed to the host
  VtBrush brush;
  VtPoint2f offset;  // twips
};

// A plain value stored inline: short version 1, the pen, short style,
// short shown.
class VtFrame {
 public:
  // Style 4, not shown, the black pen.
  constexpr VtFrame() : VtFrame(4, 0, VtPen(1, VtColor::Black, 5.0f)) {}
  constexpr VtFrame(int16_t kind, int16_t isShown, const VtPen &framePen)
      : style(kind), shown(isShown), pen(framePen) {}
  constexpr VtFrame(const VtFrame &) = default;
  VtFrame &operator=(const VtFrame &) = default;

  void Set(int16_t kind, int16_t isShown, const VtPen &framePen);
  bool IsEmpty() const { return shown == 0; }
  bool IsSame(const VtFrame &other) const;

  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  static constexpr int16_t kShown = 32;
  static const VtFrame Default;

  int16_t style;  // the host's frame kind in place: a multiple of 4, 0 to 28
  int16_t shown;  // 32 drawn, 0 not
  VtPen pen;
};

class VtBackdrop : public VtObject {
  VT_CLASS(VtBackdrop)

 public:
  // The default shadow and frame, no fill.
  VtBackdrop() = default;
  VtBackdrop(const VtShadow &areaShadow, const VtFrame &areaFrame, const VtFill &areaFill)
      : shadow(areaShadow), frame(areaFrame), fill(areaFill) {}
  VtBackdrop(const VtBackdrop &other) : VtObject(other) { Assign(other); }
  VtBackdrop &operator=(const VtBackdrop &other) {
    Assign(other);
    return *this;
  }

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Of the same class and not Differs.
  bool IsEqual(const VtObject *other) const override;
  // The classes' order, else Differs.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a backdrop.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // 1 when the shadows, the frames or the fills differ.
  virtual int Differs(const VtBackdrop &other) const;

  void Assign(const VtBackdrop &other);
  // Shadow, frame and fill all empty.
  bool IsEmpty() const { return shadow.IsEmpty() && frame.IsEmpty() && fill.IsEmpty(); }
  // Nonzero when a change alters the room the backdrop takes: the shadow
  // offset, the frame's style, shown or pen width.
  int GeometryDiffers(const VtBackdrop &other) const;
  // The host's frame insets in twips: min (left, bottom), max (right,
  // top).
  VtRect2i GetFrameInsets() const;
  void ToHostBackdrop(HostBackdrop *record) const;
  // Everything the record holds; the fill's style, gradient and picture
  // stay.
  void FromHostBackdrop(const HostBackdrop *record);
  // The rectangle in the fill's brush while the driver picks, else the
  // host's styled frame on the driver's device rectangle. 0.
  int Draw(VtDeviceDriver &driver, const VtRect2i &rect) const;

  static const VtBackdrop Default;

  VtShadow shadow;
  VtFrame frame;
  VtFill fill;
};

#endif

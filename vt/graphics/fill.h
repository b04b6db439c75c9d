// How the inside of a chart area is painted: no fill, a brush or a
// gradient, with an optional picture. The host's styled frame paints only
// the brush: gradients are kept, copied, stored and compared, never drawn.
//
// Stored form of a fill: the brush, the gradient, the picture as an object
// reference, short style, then the VtObject part.
#ifndef VORLA_VT_GRAPHICS_FILL_H
#define VORLA_VT_GRAPHICS_FILL_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/object.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/color.h"
#include "vt/graphics/picture.h"

// A plain value stored inline: short version 1, from, to, short style.
class VtGradient {
 public:
  // Style 0, white to light blue.
  constexpr VtGradient() : VtGradient(0, VtColor::White, VtColor::LightBlue) {}
  constexpr VtGradient(int32_t kind, const VtColor &first, const VtColor &second)
      : style(kind), from(first), to(second) {}
  constexpr VtGradient(const VtGradient &) = default;
  VtGradient &operator=(const VtGradient &other) {
    Assign(other);
    return *this;
  }

  void Set(int32_t kind, const VtColor &first, const VtColor &second);
  void Assign(const VtGradient &other) { Set(other.style, other.from, other.to); }
  bool IsSame(const VtGradient &other) const;

  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  int32_t style;  // gradient kind 0 to 3
  VtColor from;
  VtColor to;
};

class VtFill : public VtObject {
  VT_CLASS(VtFill)

 public:
  enum : int32_t { kNone = 0, kBrush = 1, kGradient = 2 };

  // No fill, the null brush, the default gradient, no picture.
  VtFill() = default;
  // Style 1 with `fillBrush`.
  explicit VtFill(const VtBrush &fillBrush) : style(kBrush), brush(fillBrush) {}
  VtFill(int32_t fillStyle, int32_t gradientStyle) { Set(fillStyle, gradientStyle); }
  VtFill(const VtFill &other) : VtObject(other) { Assign(other); }
  VtFill &operator=(const VtFill &other) {
    Assign(other);
    return *this;
  }

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Of the same class and not Differs.
  bool IsEqual(const VtObject *other) const override;
  // The classes' order, else Differs.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a fill.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // 1 when the styles differ, else the pictures' Differs, else for style 1
  // the brushes and for style 2 the gradients; other styles never differ.
  virtual int Differs(const VtFill &other) const;

  // The style, and the gradient (gradientStyle, white, light blue).
  void Set(int32_t fillStyle, int32_t gradientStyle);
  // Style, gradient, brush and picture.
  void Assign(const VtFill &other);
  // No fill and no image.
  bool IsEmpty() const { return style == kNone && picture.GetImageHandle() == 0; }

  // Black on white, pattern 20: solid white.
  static const VtBrush DefaultBrush;
  // Style 1 with DefaultBrush.
  static const VtFill Default;

  int32_t style = kNone;
  VtBrush brush = VtBrush::Null;
  VtGradient gradient;
  VtPicture picture;
};

#endif

// How a chart area is filled: two colours and a host fill pattern number
// (0 no fill, 1 solid in the foreground, 20 solid in the background, any
// other one of the host's two-colour patterns, passed through). A plain
// value stored inline by its owner; the display driver hands it to the
// device as the host fill record below.
#ifndef VORLA_VT_GRAPHICS_BRUSH_H
#define VORLA_VT_GRAPHICS_BRUSH_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "vt/graphics/color.h"

class VtBrush {
 public:
  // Black on white, pattern 0: draws nothing.
  constexpr VtBrush() : foreground(VtColor::Black), background(VtColor::White), pattern(0) {}
  // Black on `color`, in `pattern`.
  constexpr VtBrush(const VtColor &color, int16_t pattern)
      : foreground(VtColor::Black), background(color), pattern(pattern) {}
  constexpr VtBrush(const VtColor &fore, const VtColor &back, int16_t pattern)
      : foreground(fore), background(back), pattern(pattern) {}
  constexpr VtBrush(const VtBrush &) = default;
  VtBrush &operator=(const VtBrush &other) {
    Assign(other);
    return *this;
  }
  // Solid in `color` (pattern 20, which fills with the background).
  static constexpr VtBrush Solid(const VtColor &color) { return VtBrush(color, 20); }

  // The pattern and both colours (red, green, blue: the flags stay).
  void Assign(const VtBrush &other);
  // The same pattern and colours.
  bool IsSame(const VtBrush &other) const;
  bool Differs(const VtBrush &other) const { return !IsSame(other); }
  bool IsEmpty() const { return pattern == 0; }
  // Assign, then both colours scaled (VtColor::Scale) unless the pattern
  // is 0.
  void SetScaled(const VtBrush &other, int32_t factor);
  void Scale(int32_t factor) { SetScaled(*this, factor); }

  // Bytes 0 to 6 of the host record; its flags byte is left alone.
  void ToHostBrush(HostBrush *record) const;
  // Colours (red, green, blue) and pattern from bytes 0 to 6.
  void FromHostBrush(const HostBrush *record);

  // The stored form: Write is a short version (1) and the contents: the
  // background (its Write), the foreground (its Write), short pattern.
  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  static const VtBrush Null;
  static const VtBrush SolidWhite;
  static const VtBrush SolidBlack;
  static const VtBrush Pattern5;

  VtColor foreground;
  VtColor background;
  int16_t pattern;
};

inline VtArchive &operator<<(VtArchive &archive, const VtBrush &v) {
  return v.Write(archive), archive;
}
inline VtArchive &operator>>(VtArchive &archive, VtBrush &v) { return v.Read(archive), archive; }

#endif

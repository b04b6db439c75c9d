// The chart's colour: red, green and blue with a flag byte that owners use
// as a marker (the series code sets 255 in some of its colours). The flag
// is never part of the colour's identity: comparisons and assignment see
// red, green and blue only; copy construction copies all four bytes.
//
// A plain value stored inline by its owner, without a class header.
#ifndef VORLA_VT_GRAPHICS_COLOR_H
#define VORLA_VT_GRAPHICS_COLOR_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/status.h"

// The versioned stored form of colours, brushes and pens: a short version
// (1) and the value's contents. A stored version above 1 sets 1108 and
// reads nothing more, the value keeping what it held.
template <typename T>
int vt_write_versioned(VtArchive &archive, const T &value) {
  archive.WriteShort(1);
  return value.WriteContents(archive);
}
template <typename T>
int vt_read_versioned(VtArchive &archive, T &value) {
  int16_t version = 0;
  archive.ReadShort(&version);
  if (archive.IsGood() && version > 1) archive.SetStatus(VT_NEWER_SCHEMA);
  if (!archive.IsGood()) return archive.GetStatus();
  return value.ReadContents(archive);
}

class VtColor {
 public:
  constexpr VtColor() : red(0), green(0), blue(0), flag(0) {}
  constexpr VtColor(uint8_t r, uint8_t g, uint8_t b, uint8_t f = 0)
      : red(r), green(g), blue(b), flag(f) {}
  constexpr VtColor(const VtColor &) = default;
  // Assignment is Assign: the target keeps its flag.
  constexpr VtColor &operator=(const VtColor &other) {
    Assign(other);
    return *this;
  }

  uint8_t GetRed() const { return red; }
  uint8_t GetGreen() const { return green; }
  uint8_t GetBlue() const { return blue; }
  uint8_t GetFlag() const { return flag; }
  void SetFlag(uint8_t f) { flag = f; }
  // Red, green and blue; the flag stays.
  constexpr void SetValues(uint8_t r, uint8_t g, uint8_t b) {
    red = r;
    green = g;
    blue = b;
  }
  constexpr void Assign(const VtColor &other) { SetValues(other.red, other.green, other.blue); }

  // -1 for the same object, 1 when red, green and blue agree, else 0.
  int IsSame(const VtColor &other) const;
  bool Differs(const VtColor &other) const { return IsSame(other) == 0; }

  // Each of red, green and blue times a 16.16 fixed-point factor (65536
  // is 1.0), rounded: (c * factor + 0x8000) >> 16, low eight bits kept.
  void Scale(int32_t factor) { SetScaled(*this, factor); }
  void SetScaled(const VtColor &other, int32_t factor);

  // A host colour: three bytes red, green, blue.
  void SetRgb(const uint8_t *rgb) { SetValues(rgb[0], rgb[1], rgb[2]); }
  void ToHostRgb(uint8_t *rgb) const;

  // The stored form: Write is a short version (1) and the contents, the
  // four bytes red, green, blue, flag.
  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  static const VtColor White;
  static const VtColor Black;
  static const VtColor Red;
  static const VtColor Green;
  static const VtColor Blue;
  static const VtColor Cyan;
  static const VtColor Magenta;
  static const VtColor Yellow;
  // The second colour of the default gradient.
  static const VtColor LightBlue;

 private:
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flag;
};

// Constant-initialised, so they hold their values before any start-up code
// or other static object reads them.
inline constexpr VtColor VtColor::White{255, 255, 255};
inline constexpr VtColor VtColor::Black{0, 0, 0};
inline constexpr VtColor VtColor::Red{255, 0, 0};
inline constexpr VtColor VtColor::Green{0, 255, 0};
inline constexpr VtColor VtColor::Blue{0, 0, 255};
inline constexpr VtColor VtColor::Cyan{0, 255, 255};
inline constexpr VtColor VtColor::Magenta{255, 0, 255};
inline constexpr VtColor VtColor::Yellow{255, 255, 0};
inline constexpr VtColor VtColor::LightBlue{128, 192, 255};

// Colour number `step` of a blend of `count` steps from `first` to
// `second` (flag 0): `first` at step 0, `second` once the step reaches the
// count, else each component first + (second - first) * step / count,
// truncated toward zero. Step and count are unsigned counts: a negative
// one reads as a huge one.
VtColor vt_color_interpolate(const VtColor &first, const VtColor &second, int step, int count);

// The archive's insertion and extraction operators: Write and Read.
inline VtArchive &operator<<(VtArchive &archive, const VtColor &v) {
  return v.Write(archive), archive;
}
inline VtArchive &operator>>(VtArchive &archive, VtColor &v) { return v.Read(archive), archive; }

#endif

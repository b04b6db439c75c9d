// How a chart line is drawn: a line style (0 no line, 1 to 9 host line
// styles), the join and end kinds of wide lines, two colours, a width in
// twips and a host pattern (0 draws nothing, 1 solid). A plain value
// stored inline by its owner; the display driver hands it to the device
// as the host pen record below.
#ifndef VORLA_VT_GRAPHICS_PEN_H
#define VORLA_VT_GRAPHICS_PEN_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "vt/graphics/color.h"

class VtPen {
 public:
  // Style 0 (no line), black on white, width 0, pattern 1.
  constexpr VtPen() : VtPen(0, VtColor::Black, 0.0f) {}
  constexpr VtPen(int32_t line_style, const VtColor &color, float line_width)
      : style(line_style),
        join(0),
        cap(0),
        colour(color),
        backColour(VtColor::White),
        width(line_width),
        extra(3.0f),
        pattern(1) {}
  constexpr VtPen(const VtPen &) = default;
  VtPen &operator=(const VtPen &other) {
    Assign(other);
    return *this;
  }
  // Style 1, width 5 twips, in `color` on `back`.
  static constexpr VtPen Solid(const VtColor &color, const VtColor &back = VtColor::White) {
    VtPen pen(1, color, 5.0f);
    pen.backColour = back;
    return pen;
  }

  // Every member (colours red, green, blue: their flags stay).
  void Assign(const VtPen &other);
  // Styles must agree; two style-0 pens are the same whatever else they
  // hold; style 9 leaves join, cap and extra out of the comparison.
  bool IsSame(const VtPen &other) const;
  bool Differs(const VtPen &other) const { return !IsSame(other); }
  bool IsEmpty() const { return pattern == 0; }
  // The length of one repeat of the line style: the width for styles 1
  // and 9, 7 widths for 2, 5 and 8, 5 widths for 3, 4, 6 and 7, else 0.
  float GetPatternLength() const;
  // Assign, then a negative factor turns the line off (style 0), and any
  // other scales both colours of a visible style (VtColor::Scale).
  void SetScaled(const VtPen &other, int32_t factor);
  void Scale(int32_t factor) { SetScaled(*this, factor); }

  // Clears the record and fills it.
  void ToHostPen(HostPen *record) const;
  // Every member but extra from the record; colours red, green, blue.
  void FromHostPen(const HostPen *record);

  // The stored form: Write is a short version (1) and the contents: short
  // style, join, cap; colour and backColour (their Write); short pattern;
  // float width and extra.
  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  static const VtPen Null;
  static const VtPen White;
  static const VtPen Black;
  static const VtPen Blue;

  int32_t style;
  int32_t join;  // host line-join kind, 0 to 3
  int32_t cap;   // host line-end kind, 0 to 3
  VtColor colour;
  VtColor backColour;
  float width;  // twips
  float extra;  // kept, copied and compared with the pen; not drawn
  int16_t pattern;
};

inline VtArchive &operator<<(VtArchive &archive, const VtPen &v) {
  return v.Write(archive), archive;
}
inline VtArchive &operator>>(VtArchive &archive, VtPen &v) { return v.Read(archive), archive; }

#endif

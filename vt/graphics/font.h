// The font of a chart text: a typeface name (a VtString shared between
// fonts), a size in points, the host's style bits, library flags and a
// colour. Flag 0x400 marks an automatic font, still the library default
// that code deriving a font from the chart's data may replace; editing a
// font for the user clears it.
//
// The name "UndefinedDefaultName" stands for the host's default chart
// face: the first time such a font's name is asked for, the default
// font's name string is set from the host's message text, and every font
// naming the placeholder then shares that one string.
#ifndef VORLA_VT_GRAPHICS_FONT_H
#define VORLA_VT_GRAPHICS_FONT_H

#include <cstddef>
#include <cstdint>

#include "docfile/host_forms.h"
#include "foundation/pstring.h"
#include "vt/base/archive.h"
#include "vt/base/object.h"
#include "vt/base/string_value.h"
#include "vt/graphics/color.h"

class VtFont : public VtObject {
  VT_CLASS(VtFont)

 public:
  static constexpr int32_t kAutomatic = 0x400;

  // A copy of the library default font, sharing its name string.
  VtFont();
  VtFont(const VtFont &other);
  VtFont &operator=(const VtFont &) = delete;
  // A font with a new name string holding `face`; no name when the string
  // cannot be made.
  VtFont(const char *face, float points, int32_t style_bits, int32_t library_flags,
         const VtColor &color);

  // The name by reference (the resolved name: a placeholder is stored as
  // the host's face), float size, int style, int flags, the colour's
  // Write, the VtObject part. A name read back null or empty becomes the
  // default font's name.
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Of the same class and IsSame.
  bool IsEqual(const VtObject *other) const override;
  // The classes' order; 0 for fonts that are IsSame, else an order by
  // style, flags, size, colour and name string.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a font.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // -1 for the same object; 1 when style, size, flags, colour (red, green,
  // blue) agree and both hold the same name string (not equal texts);
  // else 0.
  virtual int IsSame(const VtFont *other) const;
  bool Differs(const VtFont *other) const { return IsSame(other) == 0; }

  // The name, with the placeholder resolved (see above); null when none.
  VtString *GetName();
  // Holds `string` (counted).
  void SetName(VtString *string) { name.Assign(string); }
  void ResetName() { name.Reset(); }
  bool HasNoName() const { return name.Get() == nullptr; }
  // Size, style, flags, colour (red, green, blue) and the name string.
  void Assign(const VtFont &other);
  // Assign, then the default font's name string.
  void CopyWithDefaultName(const VtFont &other);

  float GetSize() const { return size; }
  void SetSize(float points) { size = points; }
  int32_t GetStyle() const { return style; }
  void SetStyle(int32_t style_bits) { style = style_bits; }
  int32_t GetFlags() const { return flags; }
  const VtColor &GetColor() const { return colour; }
  void SetColor(const VtColor &color) { colour.Assign(color); }
  // Nonzero clears the automatic flag (the user chose the font); zero
  // sets it.
  void SetStyleFlag(int on);
  // 1 when the automatic flag is clear.
  int IsManual() const { return (flags & kAutomatic) == 0 ? 1 : 0; }

  // Fills the record from the resolved name: 1100 with nothing filled
  // when the font has no name, 1100 with a null name when the name's
  // copy cannot be made, else 0. The size is truncated toward zero.
  int ToHostFont(HostFont *record);
  // A new name string from the record's name, then size, style and colour
  // (red, green, blue); the flags stay. 1100, the font unchanged, when the
  // string cannot be made.
  int FromHostFont(const HostFont *record);

  // Gives the library default font its values: the placeholder name,
  // 12 points, style 0, automatic, black. Once; run by the graphics
  // start-up.
  static void StartDefaultFont();

  // The library default font.
  static VtFont DefaultFont;

 private:
  struct Blank {};
  explicit VtFont(Blank);

  VtRef<VtString> name;
  float size;
  int32_t style;
  int32_t flags;
  VtColor colour;
};

#endif

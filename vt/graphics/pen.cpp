/*
 * Defines the shared constant pens and the pen's copying, comparison, scaling and storage. The
 * host form packs style, join and cap into one byte, with the style passing through the two
 * mapping functions. The archive form keeps them as three shorts and also holds extra, which the
 * host form lacks.
 */
#include "vt/graphics/pen.h"

#include <cstring>

#include "vt/base/numbers.h"

// constinit fixes these at compile time, so initialisers of other static objects can use them in
// any order.
constinit const VtPen VtPen::Null{};
constinit const VtPen VtPen::White{1, VtColor::White, 5.0f};
constinit const VtPen VtPen::Black{1, VtColor::Black, 5.0f};
constinit const VtPen VtPen::Blue{1, VtColor::Blue, 5.0f};

namespace {

// Pen style 9 is the host's style 0. A style outside 0 to 9 (a damaged
// stored pen) draws as style 0 too.
uint8_t host_line_style(int32_t style) {
  // The range is tested before the cast: a style of 300 would become 44 and spill into the join
  // bits.
  return style >= 0 && style <= 8 ? static_cast<uint8_t>(style) : 0;
}

// Host styles 1 to 8 are the pen's; 0 and 9 to 15 read as style 9.
int32_t pen_line_style(uint8_t host_style) {
  return host_style >= 1 && host_style <= 8 ? host_style : 9;
}

}  // namespace

void VtPen::Assign(const VtPen &other) {
  if (&other == this) return;
  style = other.style;
  join = other.join;
  cap = other.cap;
  colour.Assign(other.colour);
  backColour.Assign(other.backColour);
  width = other.width;
  extra = other.extra;
  pattern = other.pattern;
}

bool VtPen::IsSame(const VtPen &other) const {
  if (style != other.style) return false;
  // Pens of style 0 are equal whatever their other members hold.
  if (style == 0) return true;
  const bool drawn_alike = width == other.width && !colour.Differs(other.colour) &&
                           !backColour.Differs(other.backColour) && pattern == other.pattern;
  // Style 9 leaves cap, join and extra out of the comparison. Styles 1 and 9 still differ from
  // each other.
  if (style == 9) return drawn_alike;
  return drawn_alike && cap == other.cap && join == other.join && extra == other.extra;
}

float VtPen::GetPatternLength() const {
  switch (style) {
    case 1:
    case 9:
      return width;
    case 2:
    case 5:
    case 8:
      return 7 * width;
    case 3:
    case 4:
    case 6:
    case 7:
      return 5 * width;
    default:
      return 0;
  }
}

void VtPen::SetScaled(const VtPen &other, int32_t factor) {
  Assign(other);
  // The factor changes only the colours, never the width. A negative factor switches the pen to
  // style 0 and leaves the colours as copied.
  if (factor < 0) {
    style = 0;
  } else if (style != 0) {
    colour.Scale(factor);
    backColour.Scale(factor);
  }
}

void VtPen::ToHostPen(HostPen *record) const {
  std::memset(record, 0, sizeof *record);
  colour.ToHostRgb(record->colour);
  record->pattern = width > 0.0f ? static_cast<uint8_t>(pattern) : 0;
  backColour.ToHostRgb(record->back_colour);
  // Bits 0 to 3 hold the style, 4 and 5 the join, 6 and 7 the cap. Style 2, join 1 and cap 2 give
  // 2 + 16 + 128 = 146.
  record->style_bits =
      static_cast<uint8_t>(host_line_style(style) | (join & 3) << 4 | (cap & 3) << 6);
  record->width = vt_truncate_to_int(width);
}

void VtPen::FromHostPen(const HostPen *record) {
  // Undoes the packing: 146 gives style 2, join 1 and cap 2. extra keeps its earlier value.
  style = pen_line_style(record->style_bits & 0x0F);
  join = record->style_bits >> 4 & 3;
  cap = record->style_bits >> 6 & 3;
  colour.SetRgb(record->colour);
  backColour.SetRgb(record->back_colour);
  width = static_cast<float>(record->width);
  pattern = record->pattern;
}

int VtPen::WriteContents(VtArchive &archive) const {
  archive.WriteShort(static_cast<int16_t>(style))
      .WriteShort(static_cast<int16_t>(join))
      .WriteShort(static_cast<int16_t>(cap));
  colour.Write(archive);
  backColour.Write(archive);
  archive.WriteShort(pattern).WriteFloat(width).WriteFloat(extra);
  return archive.GetStatus();
}

int VtPen::ReadContents(VtArchive &archive) {
  // The three shorts widen to the members with their sign.
  int16_t stored_style = 0, stored_join = 0, stored_cap = 0;
  archive.ReadShort(&stored_style).ReadShort(&stored_join).ReadShort(&stored_cap);
  // Without this test a failed read could replace the members with the zeros of the local
  // variables.
  if (archive.IsGood()) {
    style = stored_style;
    join = stored_join;
    cap = stored_cap;
  }
  colour.Read(archive);
  backColour.Read(archive);
  archive.ReadShort(&pattern).ReadFloat(&width).ReadFloat(&extra);
  return archive.GetStatus();
}

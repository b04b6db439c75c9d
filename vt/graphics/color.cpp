/*
 * Does the colour arithmetic: fixed-point scaling, blending, comparison and the four-byte stored
 * form.
 */
#include "vt/graphics/color.h"

namespace {

uint8_t scaled(uint8_t component, int32_t factor) {
  // Wide enough for any factor; the shift is arithmetic for negatives.
  const int64_t product = int64_t{component} * factor + 0x8000;
  // Half of 255 is 127.5 and gives 128. The result wraps instead of stopping at 255: 200 at 2.0 is
  // 400, kept as 144.
  return static_cast<uint8_t>(product >> 16);
}

uint8_t blended(uint8_t from, uint8_t to, uint32_t step, uint32_t count) {
  // Signed, so a falling component works: 255 to 0 at step 1 of 4 adds -63 and gives 192.
  const int64_t difference = int64_t{to} - from;
  return static_cast<uint8_t>(from + difference * step / count);
}

}  // namespace

int VtColor::IsSame(const VtColor &other) const {
  // -1 is nonzero, so Differs counts the object as equal to itself.
  if (&other == this) return -1;
  return red == other.red && green == other.green && blue == other.blue ? 1 : 0;
}

void VtColor::SetScaled(const VtColor &other, int32_t factor) {
  SetValues(scaled(other.red, factor), scaled(other.green, factor), scaled(other.blue, factor));
}

void VtColor::ToHostRgb(uint8_t *rgb) const {
  rgb[0] = red;
  rgb[1] = green;
  rgb[2] = blue;
}

int VtColor::WriteContents(VtArchive &archive) const {
  archive.WriteChar(red).WriteChar(green).WriteChar(blue).WriteChar(flag);
  return archive.GetStatus();
}

int VtColor::ReadContents(VtArchive &archive) {
  archive.ReadChar(&red).ReadChar(&green).ReadChar(&blue).ReadChar(&flag);
  return archive.GetStatus();
}

VtColor vt_color_interpolate(const VtColor &first, const VtColor &second, int step, int count) {
  const auto at = static_cast<uint32_t>(step);
  const auto steps = static_cast<uint32_t>(count);
  if (at == 0) return VtColor(first.GetRed(), first.GetGreen(), first.GetBlue());
  // Past this test the count is above a step of at least 1, so blended never divides by zero.
  if (steps <= at) return VtColor(second.GetRed(), second.GetGreen(), second.GetBlue());
  return VtColor(blended(first.GetRed(), second.GetRed(), at, steps),
                 blended(first.GetGreen(), second.GetGreen(), at, steps),
                 blended(first.GetBlue(), second.GetBlue(), at, steps));
}

/*
 * Builds string measuring and text extents on MeasureText and GetFontMetrics, whose result must
 * not be null. Width 10.9 and line height 12.0 give extent {10, 12}.
 */
#include "vt/graphics/driver.h"

#include "vt/base/string_value.h"

float VtDriver::MeasureString(const VtString &text, int option1, int option2) {
  return MeasureText(text.GetText(), option1, option2);
}

VtPoint2i VtDriver::GetTextExtent(const char *text, int option) {
  float width = MeasureText(text, 0, option);
  return VtPoint2i(static_cast<int32_t>(width), static_cast<int32_t>(GetFontMetrics()->lineHeight));
}

VtPoint2i VtDriver::GetStringExtent(const VtString &text, int option) {
  return GetTextExtent(text.GetText(), option);
}

/*
 * Supplies the default rectangle mapping and string drawing, both built on virtual calls that a
 * derived driver can replace.
 */
#include "vt/graphics/device_driver.h"

#include "vt/base/string_value.h"

VtRect2i VtDeviceDriver::ToDeviceRect(const VtRect2i &rect) {
  VtRect2i mapped(ToDevicePoint(rect.min), ToDevicePoint(rect.max));
  // A mapping that flips an axis would swap the corners.
  mapped.Normalize();
  return mapped;
}

int VtDeviceDriver::DrawString(const VtString &text, VtPoint2i point, int align, int flags) {
  return DrawText(text.GetText(), point, align, flags);
}

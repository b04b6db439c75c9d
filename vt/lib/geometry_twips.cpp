// The geometry values' unit conversions, through VtUnits.
#include "vt/base/geometry.h"
#include "vt/lib/units.h"

// Converts in place, so a second call would convert the already converted values again.
void VtPoint2f::ToTwips(int unit) {
  x = static_cast<float>(VtUnits::ToTwips(x, unit));
  y = static_cast<float>(VtUnits::ToTwips(y, unit));
}

void VtPoint2f::FromTwips(int unit) {
  x = static_cast<float>(VtUnits::FromTwips(x, unit));
  y = static_cast<float>(VtUnits::FromTwips(y, unit));
}

// Both corners must use the same unit.
void VtRect2f::ToTwips(int unit) {
  min.ToTwips(unit);
  max.ToTwips(unit);
}

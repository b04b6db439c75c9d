// A range whose bounds carry a position inside their rows and columns:
// where objects and controls are placed.
#ifndef VORLA_SHEET_ANCHORED_RANGE_H
#define VORLA_SHEET_ANCHORED_RANGE_H

#include <cstdint>

#include "sheet/document.h"

// Fraction bytes of an anchored range, in this order.
enum { FRACTION_FIRST_ROW, FRACTION_LAST_ROW, FRACTION_FIRST_COLUMN, FRACTION_LAST_COLUMN };

// A range with, for each of its four bounds, a fraction byte 0..255 giving
// a position inside that row or column (objects and controls are placed so).
struct AnchoredRange {
  SheetBounds bounds;
  uint8_t fractions[4];
};

#endif

// The items of list-type controls as the formula language reads them: the
// radio-button group (2), check-box group (3), list box (7), popup button
// (9), size picker (13) and picture palette (15) each keep an item array
// and a count.
#ifndef VORLA_OBJECTS_CONTROL_ITEMS_H
#define VORLA_OBJECTS_CONTROL_ITEMS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;

// A text item (types 2, 3, 7, 9 and 15).
struct ControlTextItem {
  LenString *text;  // owned
  uint8_t mnemonic_position;
  uint8_t mnemonic;
  uint16_t flags;
  LenString *second_text;  // owned, or null
  LenString *third_text;   // owned, or null
  int16_t level;
  int32_t rect[4];  // top, left, bottom, right in pixels
};

// An entry of a numeric-item picker's (type 13) width list.
struct ControlWidthItem {
  int32_t width;   // twips, as stored
  int32_t pixels;  // the width at the screen resolution controls use
  int32_t rect[4];
};

// The control's item array (ControlTextItem for types 2, 3, 7, 9 and 15)
// and count: 1 for those types; for type 13 the array and count are set
// but the result is 0; other types give null, 0 and 0.
int ctl_get_items(const ControlRecord *control, const void **items, int16_t *count);

#endif

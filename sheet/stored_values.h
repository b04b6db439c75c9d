// Values as documents store them, kept in the model's records as read
// (the drawing objects' pens, points and fills): the serializer's slot
// types of codes 8, 12 and 9 (docfile/serializer.h). All natural structs.
#ifndef VORLA_SHEET_STORED_VALUES_H
#define VORLA_SHEET_STORED_VALUES_H

#include <cstdint>

struct RecRaw8Value {  // code 8
  uint8_t raw[8];
  int32_t value;
};
struct RecPoint {  // code 12: stored b then a
  int32_t a;
  int32_t b;
};
struct RecStyle {  // code 9: a frame or fill's colours, pattern and width
  uint8_t raw1[8];
  uint8_t raw2[8];
  RecRaw8Value group;
  int32_t value1;
  int32_t value2;
};

#endif

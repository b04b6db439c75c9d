// The lighting of a 3D chart in old chart records: an ambient level, a
// lighting option and the lights. The serializer's code 42 stores it
// (version 3 only).
#ifndef VORLA_DOCFILE_LIGHT_LIST_H
#define VORLA_DOCFILE_LIGHT_LIST_H

#include <cstdint>

// One light, shining from (-x, -y, z).
struct LightEntry {
  double x;
  double y;
  double z;
  double intensity;
};

struct LightList {
  double ambient;
  int16_t edge_flag;    // 128 with the library's lighting option on
  int16_t light_count;  // entries of `lights`
  LightEntry *lights;   // owned; null exactly when the count is 0
};

#endif

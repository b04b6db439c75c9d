// The 3D view of an old chart record: five signed 16-bit integers, the
// rotation and elevation in degrees and the view point in hundredths.
#ifndef VORLA_DOCFILE_VIEW_RECORD_H
#define VORLA_DOCFILE_VIEW_RECORD_H

#include <cstdint>

struct ViewRecord {
  int16_t rotation;
  int16_t elevation;
  int16_t viewX;
  int16_t viewY;
  int16_t viewZ;
};
static_assert(sizeof(ViewRecord) == 10);

#endif

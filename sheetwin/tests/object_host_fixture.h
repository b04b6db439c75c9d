// A control host for the object tests: a heap object of the host kind
// holding `control`, anchored over the whole of cell B2.
#ifndef VORLA_SHEETWIN_TESTS_OBJECT_HOST_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_OBJECT_HOST_FIXTURE_H

#include "foundation/memory.h"
#include "sheet/draw_object.h"

struct ControlRecord;

inline DrawObject *new_control_host(ControlRecord *control) {
  auto *host = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  host->type = OBJECT_CONTROL_HOST;
  host->data = control;
  host->first_row = host->last_row = 1;
  host->first_column = host->last_column = 1;
  host->fractions[1] = host->fractions[3] = 255;
  return host;
}

#endif

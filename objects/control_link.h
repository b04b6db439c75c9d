// The cell a sheet control is linked to.
#ifndef VORLA_OBJECTS_CONTROL_LINK_H
#define VORLA_OBJECTS_CONTROL_LINK_H

#include <cstdint>

struct ControlRecord;

// 1 with the sheet id, row and column of the cell the control is linked
// to; 0 when it is linked to none.
int control_linked_cell(const ControlRecord *control, int16_t *sheet, int16_t *row,
                        int16_t *column);

#endif

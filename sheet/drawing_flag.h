// Whether drawing objects are drawn: scripts switch it off and on, and it
// is doubled while named objects are redrawn at once.
#ifndef VORLA_SHEET_DRAWING_FLAG_H
#define VORLA_SHEET_DRAWING_FLAG_H

#include <cstdint>

// 0: drawing objects are not drawn; 1 and above: they are.
extern int16_t object_drawing_flag;

#endif

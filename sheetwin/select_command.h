// What the selection commands ask of drawing objects.
#ifndef VORLA_SHEETWIN_SELECT_COMMAND_H
#define VORLA_SHEETWIN_SELECT_COMMAND_H

#include "foundation/pstring.h"

struct DrawObject;

// 1 when the object's name equals `text` without regard to case or, for a
// control host, its control's label or name does.
int object_has_name(const DrawObject *object, const LenString *text);

#endif

// Command 30 on a worksheet window: a control created and placed on the
// sheet over an anchored range, or one attribute command applied to every
// selected control.
#ifndef VORLA_OBJECTS_SHEET_CONTROL_COMMAND_H
#define VORLA_OBJECTS_SHEET_CONTROL_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;
struct DrawObject;
struct WindowRecord;

// The block starts at the sub-command byte. 1 done, 0 failed or nothing
// created.
int16_t sheet_control_command(WindowRecord *window, const uint8_t *block);
// Reads an anchored range at *cursor and puts the control on the window's
// current sheet over it as a new control host named `name` (null: after
// the control's label). 0 when there is no control, window or document,
// or the object could not be made; the caller still owns the control then.
int place_sheet_control(WindowRecord *window, const uint8_t **cursor, ControlRecord *control,
                        const LenString *name);
// The first object on the front worksheet window's current sheet named
// `name` (ignoring case), or null.
DrawObject *sheet_object_by_name(const LenString *name);

#endif

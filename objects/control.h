// Controls of dialogs and sheets over the model's record
// (sheet/control_record.h): their fonts and counts, storing a control
// through the record serializer, settling one read from a file, freeing.
#ifndef VORLA_OBJECTS_CONTROL_H
#define VORLA_OBJECTS_CONTROL_H

#include <cstdint>

#include "docfile/serializer.h"
#include "objects/control_items.h"
#include "objects/text_edit.h"
#include "sheet/control_record.h"
#include "sheet/document.h"  // FontSpec

// A control font as the files and the attribute readers hold it (the
// uninterpreted byte in the style word's high byte); the name is shared.
FontSpec control_font_to_spec(const ControlFont &font);
ControlFont control_font_from_spec(const FontSpec &font);

// The item count of a control with a text item list (types 2, 3, 7, 9 and
// 15), or null for other types: where the count lives in the tail.
int16_t *control_item_count(ControlRecord *control);
// The entry count of a type-13 control's width list, or null.
int16_t *control_width_count(ControlRecord *control);

// Writes the control through `write` (the serializer's callback is
// replaced for the call and put back) with the template of its type for
// `version`. The control is not changed. 1 on success, 0 on failure.
int ctl_write(const ControlRecord *control, RecWriteCallback write, int version);
// Reads a control written by ctl_write from the serializer's input window
// (refilled through `read`), settled by ctl_read_settle. The new control,
// or null on failure (what was read is freed).
ControlRecord *ctl_read(RecReadCallback read, int version);
// Makes a control read from a file safe to use: a type above 15 is
// refused (0); the highlight state and listener handles are reset; a
// selected or top index is put into the items (-1 when there are none);
// a radio group or picture palette marks only its chosen item; a linked
// cell or source range outside the sheet is dropped; a number format of
// the picture kind (which needs a picture) reads as general; a number field gets
// its text box and a list box that had a scroll bar a new one. 0 when
// memory ran out.
int ctl_read_settle(ControlRecord *control);
// Frees the control with everything it owns and clears the pointer.
void control_free(ControlRecord **control);
// Frees what the control owns (its own block stays).
void control_free_parts(ControlRecord *control);

// The binding of the head-and-end template every control is read with,
// and of the full template of `type` for `version`.
const RecBinding *control_only_binding();
const RecBinding *control_type_binding(int type, int version);

#endif

// Independent copies of controls: the copied record owns its own texts,
// fonts, script use and, for a text box, its own text and tables. Used
// when sheet objects are copied and by the styled clipboard of text
// boxes.
#ifndef VORLA_OBJECTS_CONTROL_COPY_H
#define VORLA_OBJECTS_CONTROL_COPY_H

struct ControlRecord;

// A new control equal to `control` that shares no block with it, in no
// control list; null when memory ran out (nothing is left taken). Controls
// with items, widths or attached parts are not copied yet (null).
ControlRecord *ctl_copy(const ControlRecord *control);

#endif

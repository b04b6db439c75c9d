// Independent copies of controls: the copied record owns its own texts,
// fonts, script use, items, values, attached parts and, for a text box,
// its own text and tables. Used when sheet objects are copied and by the
// styled clipboard of text boxes.
#ifndef VORLA_OBJECTS_CONTROL_COPY_H
#define VORLA_OBJECTS_CONTROL_COPY_H

struct ControlRecord;
struct ControlTextItem;

// A new control equal to `control` that shares no block with it, in no
// control list; null when memory ran out (nothing is left taken).
ControlRecord *ctl_copy(const ControlRecord *control);
// Gives `copy` (a list-type control whose item array is empty) its own
// copies of `count` items: texts, second and third texts, level, mnemonic
// and flags. 0 at the first failure (the items copied so far stay counted,
// so freeing the copy frees them).
int ctl_copy_items(const ControlTextItem *items, int count, ControlRecord *copy);

#endif

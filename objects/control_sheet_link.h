// What input to a sheet control does to its linked cell.
#ifndef VORLA_OBJECTS_CONTROL_SHEET_LINK_H
#define VORLA_OBJECTS_CONTROL_SHEET_LINK_H

struct ControlRecord;

// A linked control that is not the worksheet window's active text control.
bool sheetctl_is_current(const ControlRecord *control);
// After a press or motion: a linked sheet control writes its value.
void sheetctl_write_linked(ControlRecord *control);
// Stores the control's value into its cell and recalculates; 1 when the
// cell changed.
int sheetctl_store_value(ControlRecord *control);
int ctl_store_to_linked_cell(ControlRecord *control);
// 1 when the key was a Tab that moved the focus between sheet controls.
int sheetctl_tab_focus(ControlRecord *control, int key, int modifiers);

#endif

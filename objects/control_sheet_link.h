// What input to a sheet control does to its linked cell.
#ifndef VORLA_OBJECTS_CONTROL_SHEET_LINK_H
#define VORLA_OBJECTS_CONTROL_SHEET_LINK_H

#include "objects/control_list.h"

struct ControlRecord;
struct WorksheetDocument;
struct DrawObject;
struct ObjectItem;
struct WindowRecord;

// The control whose value is being written into its cell, else null.
extern ControlRecord *sheetctl_cell_write;
// The cell's text as the worksheet shows it; empty for an empty or erased
// cell.
void sheetctl_cell_display_text(WorksheetDocument *document, int sheet, int row, int column,
                                LenString *out);

// A linked control that is not the worksheet window's active text control.
bool sheetctl_is_current(const ControlRecord *control);
// After a press or motion: a linked sheet control writes its value.
void sheetctl_write_linked(ControlRecord *control);
// Stores the control's value into its cell and recalculates; 1 when the
// cell changed.
int sheetctl_store_value(ControlRecord *control);
// After a mouse release, key or scroll command on an output-linked sheet
// control: the document counts as changed, the value is stored, and the
// cell with its dependents is recalculated (also when the press wrote the
// value already) and shown.
void sheetctl_store_after_input(ControlRecord *control);
int ctl_store_to_linked_cell(ControlRecord *control);
// Refreshes an input-linked control from its cell: a text box not being
// typed into takes the cell's display text, another control the state of
// the cell's number; a change is written back when it normalised the value.
void ctl_update_from_linked_cell(ControlRecord *control, ControlDrawHook notifier);
// The notifier of worksheet windows' controls: runs `draw` for the control
// where it is shown: the current worksheet window's edit line, else in
// every shown worksheet window on the same document. 1 when the control
// was found.
int sheetctl_run_in_windows(ControlDrawFn draw, ControlRecord *control);
// Runs `draw` for `control` (the host or a part attached to it) at the
// rectangle pair in a shown window, with the port's drawing modes cleared.
int sheetctl_run_in_window(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                           WindowRecord *window, const int32_t (*rects)[4]);
// Runs `draw` for `part` when the object (a control host or a group, its
// members searched with their frames inside the group's) hosts it, shown
// at the item's frame. 1 when found.
int sheetctl_run_in_group(ControlDrawFn draw, ControlRecord *part, WindowRecord *window,
                          const DrawObject *object, const ObjectItem *item);
// 1 when the key was a Tab that moved the focus between sheet controls:
// to the object its Tab link names (Shift: the previous link) when that is
// a Tab stop, else the next Tab stop of the sheet's objects after it
// (Shift: the one before it), wrapping round.
int sheetctl_tab_focus(ControlRecord *control, int key, int modifiers);
// A control host whose text box or number field is neither hidden, nor
// without input, nor dimmed.
int sheetctl_is_tab_stop(const DrawObject *object);
// The Tab target from `current` in the object list from `first`: the
// object with id `link` when it is a Tab stop; else, walking on from
// `current` and wrapping, the last Tab stop before coming back (forward)
// or the first met (backward). Null when none.
DrawObject *sheetctl_find_tab_target(DrawObject *first, DrawObject *current, int link, int forward);

#endif

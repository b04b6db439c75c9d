// Tying a sheet control to one cell: the link mode and cell, the range
// listener that tells the control when its cell changes, and undoing both.
#ifndef VORLA_OBJECTS_CONTROL_CELL_LINK_H
#define VORLA_OBJECTS_CONTROL_CELL_LINK_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;
struct ListenerEvent;
struct WorksheetDocument;

// A cell of the current document: sheet id, row and column.
struct LinkedCell {
  int16_t sheet;
  int16_t row;
  int16_t column;
};

// Links the control to `cell` with `mode` (CONTROL_LINK_* bits): the old
// cell loses its mark, the new one is marked, and a control the cell
// drives starts watching it; any other listens only for rows and columns
// moving its cell. On failure *changed is cleared and the link reset.
// 1 done.
int ctl_link_cell(LinkedCell cell, ControlRecord *control, int16_t *changed, int mode,
                  ControlDrawHook redraw);
// Drops the link (and with a document the old cell's mark; a linked
// control marks the document changed).
void ctl_unlink_cell(WorksheetDocument *document, ControlRecord *control);
// Listens to the linked cell and, while the current worksheet window shows
// the document, takes the cell's value at once.
void ctl_watch_linked_cell(ControlRecord *control, LinkedCell cell, ControlDrawHook redraw);
// The range listener of a linked cell: the control follows its cell.
void ctl_linked_cell_event(int32_t handle, const ListenerEvent *event, void *control);
// Every control on the document's sheets (inside groups too) is linked
// again to the cell and the item range it was read with, listening as
// when the link was made.
void ctl_relink_document(WorksheetDocument *document);

#endif

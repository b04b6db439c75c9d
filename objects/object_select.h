// Selected drawing objects: their handles in the current worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_SELECT_H
#define VORLA_OBJECTS_OBJECT_SELECT_H

// Toggles the handles of every linked item; with `unlink` also clears the
// items' links.
void objsel_draw_handles(int mode, int unlink);
// Repaints the areas of the current worksheet window's selected objects
// in every window (with `redraw` 1).
void objsel_invalidate_in_windows(int redraw);

#endif

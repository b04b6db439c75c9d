// Selected drawing objects: their handles in the current worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_SELECT_H
#define VORLA_OBJECTS_OBJECT_SELECT_H

#include <cstdint>

// Toggles the handles of every linked item; with `unlink` also clears the
// items' links.
void objsel_draw_handles(int mode, int unlink);
// Repaints the areas of the current worksheet window's selected objects
// in every window (with `redraw` 1).
void objsel_invalidate_in_windows(int redraw);
// Applies an attribute statement (its bytes after the command number) to
// the selected objects and text of the current worksheet window; with no
// bytes (recording attribute slots) it offers their attribute records.
// 1, or 0 with the error posted.
int apply_text_format_to_selection(const uint8_t *block);

#endif

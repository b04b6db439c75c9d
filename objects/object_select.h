// Selected drawing objects: their items in the current worksheet window's
// selection and their handles.
#ifndef VORLA_OBJECTS_OBJECT_SELECT_H
#define VORLA_OBJECTS_OBJECT_SELECT_H

#include <cstdint>

struct DrawObject;
struct SelectionItem;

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

// The object's item in the current worksheet window's selection: the one
// there already, or a new one at the end; null when none can be added.
SelectionItem *objsel_select_object(DrawObject *object);
// Links the selection's object items to the on-screen items showing their
// objects; the selection's last item (null without a selection).
SelectionItem *objsel_link_items();

#endif

// What the model asks of the drawing objects and text boxes its windows
// show: the handles of the current worksheet window's selected objects,
// the repaint of their areas, the windows' on-screen items after a
// document's objects changed, an attribute statement on the selected
// objects and text, the undo of a text edit in a window's text box, and
// the name a control goes by.
// The objects install the entries at start-up with the shell's hooks
// (shell/foundation_hooks.h); until then (a program without windows) no
// window shows an object or edits a text: no handle is drawn, nothing is
// repainted or rebuilt, an attribute statement finds nothing selected to
// take it (1, nothing applied and no attribute record offered), and no
// text edit is there to undo (0) or release; no control has a name and
// no object holds text.
#ifndef VORLA_SHEET_OBJECT_WINDOW_HOOKS_H
#define VORLA_SHEET_OBJECT_WINDOW_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

struct ObjectWindowHooks {
  // Toggles the handles of the current worksheet window's selected
  // objects; with `unlink` also clears the links of their items
  // (objsel_draw_handles, objects/object_select.h).
  void (*draw_handles)(int mode, int unlink);
  // Repaints the areas of the current worksheet window's selected objects
  // in every window showing its document; with `redraw` also marks the
  // sheet changed (objsel_invalidate_in_windows).
  void (*invalidate_selected)(int redraw);
  // Rebuilds the on-screen items of every worksheet window showing the
  // document (doc_rebuild_object_items, objects/object_items.h).
  void (*rebuild_items)(WorksheetDocument *document);
  // Applies an attribute statement (its bytes after the command number)
  // to the selected objects and text of the current worksheet window; with
  // no bytes it offers their attribute records to the recording. 1, or 0
  // with the error posted (apply_text_format_to_selection).
  int (*apply_attributes)(const uint8_t *block);
  // Undo or Redo of the operation record's text edit in its window's text
  // box: 1, 0 when nothing was undone (text_undo_operation_perform,
  // objects/text_undo.h).
  int (*undo_text_edit)();
  // Releases the undo record of the operation record's text edit.
  void (*release_text_edit)();
  // The name a control goes by in titles: its title, else its label; null
  // for none.
  const LenString *(*control_name)(const void *control);
  // Frees the private styled-text copy of the clipboard
  // (text_discard_styled_copy, objects/text_typing.h).
  void (*discard_styled_copy)();
  // The selected part of a text object's text: its first character and
  // length; false when the object holds no text.
  bool (*selected_text)(const void *object, const char **start, int32_t *length);
};

extern ObjectWindowHooks object_window_hooks;

// The quiet defaults, as before start-up.
extern const ObjectWindowHooks object_window_quiet_hooks;

#endif

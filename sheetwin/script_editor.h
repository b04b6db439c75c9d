// Script editor windows (kind 7): one text box that fills the window shows
// the source of the edited script. The window's record and the script side
// are in script/script_window.h; this is the window side.
#ifndef VORLA_SHEETWIN_SCRIPT_EDITOR_H
#define VORLA_SHEETWIN_SCRIPT_EDITOR_H

#include <cstdint>

#include "foundation/pstring.h"
#include "objects/control_list.h"
#include "sheet/color_spec.h"

struct ControlRecord;
struct ScriptEditorSettings;
struct ScriptEditorUi;
struct ScriptObject;
struct ScriptWindow;
struct WindowHandlers;
struct WindowRecord;
struct WorksheetDocument;

extern const WindowHandlers scriptwin_handlers;
// What the editors' windows answer the model (script/script_window.h).
extern const ScriptEditorUi scriptwin_ui;

// Closes the editor window; false when refused.
bool scriptwin_destroy(WindowRecord *window);

// Opens a script-editor window titled `name` for the file `path` (null or
// empty: none) or for the script in *slot (loading it, or making a new
// one, when the slot is empty: the slot then holds it, with a use of its
// own), with the load options of a script it loads, a rectangle in twips
// (left, top, width, height; null: the default), a file type and the open
// command's two masks. 1 on success; 0 with the error posted.
int script_open_window(const LenString *name, const LenString *path, WorksheetDocument *document,
                       ScriptObject **slot, int creation_code, const int32_t *rect, int type_code,
                       uint32_t set_mask, uint32_t clear_mask);

// The editor's text box, or null.
ControlRecord *scriptwin_text_box(const WindowRecord *window);
// Realised, and neither hidden nor iconified.
bool win_shown(const WindowRecord *window);

// Makes the editor window for `script` (whose use the window takes over)
// with the text box of `settings`, titled `title` (with `path`), at
// `place` {top, left, bottom, right} in pixels, decorations included;
// `text_cut` as ScriptWindow::text_cut. Null
// when it could not be made; the script is released and the text box
// destroyed then.
WindowRecord *scriptwin_create(ScriptObject *script, const LenString *title, const LenString *path,
                               const int32_t place[4], const ScriptEditorSettings *settings,
                               WorksheetDocument *document, int32_t text_cut);

// Inserts `length` bytes of text at the editor's selection, and sets the
// colour of the editor's text (the view command's settings 8, 15 and 18).
int scriptwin_insert_text(WindowRecord *window, const char *text, long length);
void scriptwin_set_text_color(WindowRecord *window, ColorSpec colour);

// The text box, the window's two text rectangles and the box's node all
// take the window's content rectangle.
void scriptwin_place_text_box(WindowRecord *window);
// The text callback of every editor: runs `draw` on the box in the first
// shown editor that holds it, after refreshing its modified state.
int scriptwin_run_for_text(ControlDrawFn draw, ControlRecord *box);
// Runs a control attribute command stream on the editor's text box and
// brings the window up to date. 0 when a command failed.
int scriptwin_text_attr_command(WindowRecord *window, const uint8_t *command);

// The handler slots besides those of the thumb (script_editor_thumb.cpp).
void scriptwin_thumb_track(WindowRecord *window, int horizontal, int final, int position);
// The line number the thumb tip shows, 0 while no tip is up.
int scriptwin_thumb_label();

#endif

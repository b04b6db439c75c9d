// What the model asks of the user through the windows above it: a
// question, a notice, a file to open or save, a colour, the mouse cursor,
// waiting input, the repaint of exposed windows, a window's selection and
// a help file to show, the bell, whether a window shows a document, and
// a document's window to show again or windows to repaint. The model reaches the windows only
// through this table; the shell installs the real entries at start-up (with the foundation's,
// shell/foundation_hooks.h). Until then quiet defaults answer: no box is shown, a question gets 0
// (no button) and a notice 0 (as while notices are off), no file and no colour is chosen, no input
// waits, the cursor and the windows are left alone, no window shows a
// document, no window has a selection, a help file is not available
// (error 35) and no bell rings.
#ifndef VORLA_SHEET_USER_HOOKS_H
#define VORLA_SHEET_USER_HOOKS_H

#include <cstddef>
#include <cstdint>

#include "foundation/hooks.h"  // the button sets the foundation asks with
#include "foundation/pstring.h"

struct SelectionItem;
struct SheetView;
struct WorksheetDocument;

// Button sets besides those of foundation/hooks.h. The answer is the
// button's number: 1 for the first, 2 for cancel or no, 3 for the middle
// button of sets 3 and 6.
enum : int {
  MSGBOX_INFO = 0,            // OK
  MSGBOX_ERROR = MSGBOX_OK,   // OK; shown only while alerts are on
  MSGBOX_YES_NO = 4,          // yes, no
  MSGBOX_OK_CANCEL_SAFE = 5,  // OK, cancel; cancel is the default
  MSGBOX_SAVE_DISCARD = 6,    // save, discard (3), cancel
  MSGBOX_NOTICE = 7,          // a warning shown while notices are on
  MSGBOX_CONTINUE = 8,        // information with a continue button
};

// The cursor kinds the model asks for while it works (the shell's pointer
// shapes, shell/cursor.h, go on from these).
enum : int {
  CURSOR_NORMAL = -1,    // the window chooses by the pointer position
  CURSOR_BUSY_NOW = -5,  // the busy cursor at once
  CURSOR_BUSY = 5,       // shown one second after the request
};

// Answers of boxes.
enum : int16_t { BOX_ANSWER_FIRST = 1, BOX_ANSWER_CANCEL = 2 };

// One width of the line-width menu: twips and the line's pixels.
struct LineWidthEntry {
  int32_t twips;
  int32_t pixels;
};

struct UserHooks {
  // Asks `text` in a modal box with the program's title and the buttons
  // of `buttons`: the chosen button, or the set's default when no box can
  // be shown (shell/message_box.h).
  int (*ask)(const char *text, int buttons);
  // Shows `text` as a notice while notices are on: 1 when the box
  // answered (or could not be shown), 0 while notices are off.
  int (*notice)(const char *text);
  // The file dialogs (shell/file_dialog.h): a file to open, and where to
  // save, as file_dialog_open and file_dialog_run take them. 1 when the
  // user accepted a path, 0 when not or when no dialog can be shown.
  int (*choose_file_to_open)(LenString *path, const LenString *const *descriptions,
                             const LenString *const *patterns, int count, int *mode,
                             const LenString *title);
  int (*choose_file_to_save)(LenString *path, const LenString *const *descriptions,
                             const LenString *const *patterns, int count, int *type,
                             const LenString *title);
  // Lets the user mix a colour from `colour` (red, green, blue) in a
  // modal dialog titled `title` (null: the dialog's own title), as
  // colour_mixer_run does (shell/colour_mixer.h): 1 when it ran, 0 when
  // no dialog could be shown.
  int (*choose_colour)(const uint8_t colour[3], const LenString *title);
  // Sets the cursor kind of the program's windows (one of the kinds above
  // or a pointer shape of the shell).
  void (*set_cursor)(int kind);
  // Whether commands are told not to ask for the busy cursor.
  bool (*busy_suppressed)();
  // Whether input waits to be handled: long work in the background yields.
  bool (*input_waiting)();
  // Repaints the windows that exposures of the display left to repaint.
  void (*repaint_exposed)();
  // Raises the interrupt, as the interrupt key does: the running script
  // stops at its next statement.
  void (*raise_interrupt)();
  // Pops the texts up as a menu at (v, h) of the current port and sets
  // *result to the chosen entry's index, -1 when none was chosen or no
  // menu can be shown (shell/popup.h).
  void (*choose_text)(int32_t v, int32_t h, LenString *const *choices, int count, int16_t *result);
  // The pickers' menus, as choose_text: markers (entry 0 none, 1 to 15),
  // fill patterns (0 none, 1 to 38), and line widths with an entry for a
  // typed width last (index `count`).
  void (*choose_marker)(int32_t v, int32_t h, int16_t *result);
  void (*choose_pattern)(int32_t v, int32_t h, int16_t *result);
  void (*choose_line_width)(int32_t v, int32_t h, const LineWidthEntry *widths, int count,
                            int16_t *result);
  // The colour palette menu for the colour word's RGB: the word back with
  // the answer in its top byte (0 none, 1 a palette colour that replaces
  // the RGB, 4 the other-colour entry).
  uint32_t (*choose_palette_colour)(int32_t v, int32_t h, uint32_t colour_word);
  // Opens the help file `path` in a new help window, as
  // help_open_document does (help/help_command.h): 1, or 0 with the
  // error posted.
  int (*open_help)(const LenString *path);
  // Rings the bell, as a refused key or edit of a text does (app_beep,
  // shell/platform_hooks.h).
  void (*beep)();
  // The document of the first window, front to back, whose document
  // `match` accepts (given `context`), or null.
  const WorksheetDocument *(*shown_document)(bool (*match)(const WorksheetDocument *document,
                                                           const void *context),
                                             const void *context);
  // Shows the front window of `document` to the user again when it is a
  // worksheet or script window: restored when iconified, brought to the
  // front and raised (win_reveal, shell/window_manager.h).
  void (*reveal)(const WorksheetDocument *document);
  // Repaints the active window (without one, what exposures left), or
  // every window, whole and at once, with their controls
  // (win_repaint_now, shell/expose_events.h).
  void (*repaint_active_now)();
  void (*repaint_all_now)();
  // Shows the document's name anew in the titles of its windows, after
  // it was saved under another name (sheetwin_retitle_document,
  // sheetwin/view_command.h).
  void (*retitle)(WorksheetDocument *document);
  // Asks where the cell pointer of the window showing `view` is to go,
  // once the press on its reference box is over, and moves it there
  // (goto_box_ask, shell/goto_box.h).
  void (*ask_go_to)(SheetView *view);
  // Asks for the range to sort and its keys in one dialog and sorts it
  // with the sort statement (sort_dialog_ask, shell/sort_dialog.h).
  void (*ask_sort)(SheetView *view);
  // Asks for the cell the selected controls of the view are to be linked
  // to and the way, and links them with the control statement
  // (link_dialog_ask, shell/link_dialog.h).
  void (*ask_control_link)(SheetView *view);
  // Asks for one line of text in a form titled `title` whose one field is
  // `label`, showing `text` (a buffer of `size` bytes) first: true with
  // the answer in `text`, false on Cancel or without the interface
  // (form_ask_text, shell/form_dialog.h).
  bool (*ask_text)(const char *title, const char *label, char *text, size_t size);
  // Takes the cell pointer's box of the view off the screen (`show` 0),
  // before the pointer is set directly, or draws it around the pointer
  // cell (1) once the cells are painted (sheetwin_place_pointer_box,
  // sheetwin/entry_window.h).
  void (*place_pointer_box)(SheetView *view, int show);
};

extern UserHooks user_hooks;

// The quiet defaults, as before start-up.
extern const UserHooks user_quiet_hooks;

#endif

// What a worksheet window keeps for typing into its cells: the edit line
// embedded in its edit bar, the text control typing goes to, the document
// script held while an entry runs, the reference box's text and the state
// of pointing references into a formula; and the one pointing origin of
// the process, the window whose formula entry goes on while the user
// points into another window.
#ifndef VORLA_SHEETWIN_ENTRY_PART_H
#define VORLA_SHEETWIN_ENTRY_PART_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;
struct ScriptObject;
struct SelectionItem;
struct WindowRecord;

// Insertion flags of the pointed reference (range_ref_text's flags).
enum : int16_t {
  ENTRY_REF_SAME_SHEET = 0,
  ENTRY_REF_WITH_SHEET = 160,
  ENTRY_REF_WITH_DOCUMENT = 175,
};

// The entry side of a worksheet window. The window's own control list
// (WindowRecord::controls) is its sheet control list: the edit line is in
// it, and it records the focused control and focused text control.
struct SheetEntryPart {
  ControlRecord *edit_line;    // the edit bar's text box (type 1), owned
  ControlRecord *active_text;  // where typing goes: the edit line, an in-cell editor, a sheet text
  ScriptObject *held_script;   // the document's script while an entry runs, else null
  int32_t control_rect[4];     // the focused control's host rectangle, or the edit text's
  LenString reference_text[PSTR_MAX_LEN + 2];      // shown in the reference box
  LenString inserted_reference[PSTR_MAX_LEN + 2];  // the reference pointing inserted last
  // 0 nothing inserted; -1 a reference that the moving pointing range
  // replaces; -2 an operator or function wrapper was typed before it; > 0
  // the length of the reference before the caret that the next pointing
  // or the "$" button replaces.
  int16_t insertion_state;
  int16_t insertion_flags;  // ENTRY_REF_*
  int16_t last_button;      // the last edit-bar button released on, -2 none
  int16_t button_under;     // the pressed button while the pointer is on it, else -2
  int16_t pad_under;        // the pressed quadrant while the pointer is on it, else 0
  // A row typed with Tab: where its last Tab left the pointer and the
  // column its first Tab started from. A Return there goes on in that
  // column of the next row.
  int8_t tab_run;  // 1 while the run is kept
  int16_t tab_run_at[2];
  int16_t tab_run_first_column;
};

// The entry state a window set aside while another window's formula is
// pointed into it, given back when it loses the front.
struct PointedEntry {
  ControlRecord *control;  // copy of its edit line, owned; null: nothing set aside
  ControlRecord *focus;    // the control that had the keyboard focus
  LenString reference_text[PSTR_MAX_LEN + 2];
  LenString inserted_reference[PSTR_MAX_LEN + 2];
  int16_t insertion_state;
  int16_t insertion_flags;
  int16_t pointer[2];         // row, column
  SelectionItem *saved_list;  // copy of the selection list, owned
};

// The pointing origin: while `window` is set, the user points into another
// window for the formula being typed in `window`. The copy of its text
// control and its pointing state travel with the pointing from window to
// window and go back into it when it is activated again.
struct PointingOrigin {
  WindowRecord *window;                        // null: no pointing origin
  WindowRecord *pointed_window;                // the window that became active while pointing
  ControlRecord *saved_control;                // copy of the entry's text control, owned
  LenString reference_text[PSTR_MAX_LEN + 2];  // the origin's reference box
  LenString inserted_reference[PSTR_MAX_LEN + 2];
  int16_t insertion_state;
  int16_t insertion_flags;
  PointedEntry pointed;  // the pointed window's own entry
  int16_t end_key;       // the key that ends pointing in the origin, 0 none
  int16_t end_modifiers;
};

extern PointingOrigin entry_pointing_origin;
// The box of the sum button is shown.
extern int16_t entry_sum_box_shown;

#endif

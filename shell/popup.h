// The picker popups: Motif popup menus that open under the pointer while a
// button is held in a window, run as a small modal interaction whose
// outcome reaches the window as the release of the press that opened it.
#ifndef VORLA_SHELL_POPUP_H
#define VORLA_SHELL_POPUP_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/user_hooks.h"

// Set around one popup run; an entry's activation sets popup_chosen and
// the menu's unmapping clears popup_running.
extern int16_t popup_running, popup_chosen;
// Set for the whole run and, after a choice, until the window has handled
// the release that ends the press: while it is set the idle tick, the key
// handlers and the window event handler ignore pointer motion and keys.
extern int16_t popup_pending;

// The client data of every entry: the caller's result and the entry's
// index, which the entry's activation copies there.
struct PopupEntryData {
  int16_t *result;
  int16_t index;
};

// Shows a built popup menu at the point (v, h) of the current port's
// window and returns once it is gone: the caller's result then holds the
// chosen index or what the caller put there. A menu that cannot be posted
// or is not shown within a short time ends the run with no choice. The
// window then gets a release of button 1: at (v, h) after a choice, else
// at (-100, -100) with object_drag_active set.
void popup_run(Widget menu, int32_t v, int32_t h);
// The activate callback of every entry (`entry_data` a PopupEntryData).
void popup_entry_activate(Widget widget, XtPointer entry_data, XtPointer call_data);
// The unmap callback of the menu.
void popup_unmapped(Widget widget, XtPointer client_data, XtPointer call_data);

// One width of the line-width popup: twips and the line's pixels.
using PopupWidth = LineWidthEntry;

// The pickers. Each sets the caller's result to -1, builds its menu (or
// takes the one it kept) and runs it at (v, h); the result is the chosen
// entry's index, -1 when none was chosen or the menu could not be made.
// Text choices: one entry per choice, translated to the display set.
void popup_text_choices(int32_t v, int32_t h, LenString *const *choices, int count,
                        int16_t *result);
// Markers: entry 0 no marker, 1 to 15 the marker kinds.
void popup_markers(int32_t v, int32_t h, int16_t *result);
// Patterns: entry 0 no pattern, 1 to 38 the fill patterns.
void popup_patterns(int32_t v, int32_t h, int16_t *result);
// Line widths: one entry per width, then the entry for a typed width
// (index `count`).
void popup_line_widths(int32_t v, int32_t h, const PopupWidth *widths, int count, int16_t *result);

// Answers of the colour popup, in the top byte of the colour word.
enum : uint8_t { POPUP_COLOUR_NONE = 0, POPUP_COLOUR_CHOSEN = 1, POPUP_COLOUR_OTHER = 4 };
// The colour popup for the colour word's RGB (low 24 bits). Returns the
// word with the answer: nothing chosen keeps the RGB with top byte 0;
// "Other..." (or the centre image) keeps it with top byte 4; a palette
// colour replaces it with top byte 1.
uint32_t popup_colours(int32_t v, int32_t h, uint32_t colour_word);

#endif

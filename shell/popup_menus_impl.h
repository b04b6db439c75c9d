// What the picker popups share: the popup menu and its entries, made with
// the program's look.
#ifndef VORLA_SHELL_POPUP_MENUS_IMPL_H
#define VORLA_SHELL_POPUP_MENUS_IMPL_H

#include <Xm/Xm.h>

#include "shell/popup.h"

// How a popup lays out its entries.
struct PopupShape {
  short columns;
  unsigned char orientation;  // XmVERTICAL or XmHORIZONTAL
  unsigned char alignment;    // XmALIGNMENT_BEGINNING or XmALIGNMENT_CENTER
  bool kept;                  // built once for the whole run
};

// The popup menu on the application shell; null when there is none.
Widget popup_menu_create(const PopupShape &shape);
// An entry of `menu` whose activation stores data->index in data->result:
// labelled with `label` (a compound string, or null), else with `pixmap`.
// Palette entries are fixed 36 x 36 squares.
Widget popup_entry_create(Widget menu, const char *name, PopupEntryData *data, XmString label,
                          Pixmap pixmap, bool palette);
// A menu built for one run goes with its entries and its menu shell.
void popup_menu_destroy(Widget menu);
// Points the entries' result pairs at `result` and sets it to -1.
void popup_entries_aim(PopupEntryData *entries, int count, int16_t *result);

#endif

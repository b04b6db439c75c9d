// The Motif menu bar: shows the active menu model (script/menu_bar.h) in
// the application shell, the window at the top of the screen. One cached
// widget tree per model name, so that switching models does not rebuild
// widgets; changes are applied in place.
#ifndef VORLA_SHELL_MENU_BAR_MOTIF_H
#define VORLA_SHELL_MENU_BAR_MOTIF_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/pstring.h"

struct MenuBar;

// Makes the (empty) menu bar in the application shell: menu_bar_widget.
// Start-up calls this once, after creating the shell. Null on failure.
Widget menu_bar_create(Widget application_shell);

// Shows `model`: `make_current` 1 switches to its cached widgets (made on
// first use), 0 refreshes the current ones in place. 0 when a cache
// record cannot be allocated (the bar stays as it was), else 1.
int build_menu_bar(MenuBar *model, int make_current);
// The custom-menu commands' way to show a model: nothing once quitting has
// closed every window.
int menu_bar_refresh(MenuBar *model);
// Applies the model's pending changes to the current widgets.
int menu_bar_update(MenuBar *model);
// Makes the bar take choices or not (the menu hooks' entry behind
// script/menu_bar_state.h).
void menu_bar_set_sensitive(bool sensitive);
// Forgets the cached widgets of the model's name (its record is reused).
void menu_bar_cache_drop(const MenuBar *model);
// Gives the cache of the model's name the new name.
void menu_bar_cache_rename(const MenuBar *model, const LenString *name);

// Copies `text` without its mnemonic markers: "~~" gives "~", "~c" gives
// c and, the first time, makes c the mnemonic (0 when none); a final "~"
// is dropped.
void strip_mnemonic(const char *text, char *out, int *mnemonic);

#endif

// The menu bar shown while no script has defined one: File with Quit,
// Help with the program's version.
#ifndef VORLA_SCRIPT_DEFAULT_MENUS_H
#define VORLA_SCRIPT_DEFAULT_MENUS_H

struct MenuBar;

// Makes the default bar active when no bar is and shows it; 0 when it
// cannot be made (error 21 posted) or shown.
int menu_bar_show_default();
// The default bar, made from the core messages on first use; null when
// memory runs out.
MenuBar *menu_default_bar();

#endif

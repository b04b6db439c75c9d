// The windows' side of the menu states (script/menu_states.h): the front
// window, its selection, text controls and attributes, the selected
// objects, the clipboard and the bar shown.
#ifndef VORLA_SHELL_MENU_STATE_SOURCE_H
#define VORLA_SHELL_MENU_STATE_SOURCE_H

// Points the menu-state hooks at the window registry, the worksheet
// windows, the drawing objects and the clipboard.
void menu_state_source_install();

#endif

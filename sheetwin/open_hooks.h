// Opening worksheet windows as the open command and the file reader ask
// for them (docfile/window_open_hooks.h).
#ifndef VORLA_SHEETWIN_OPEN_HOOKS_H
#define VORLA_SHEETWIN_OPEN_HOOKS_H

// Points window_open_hooks at the worksheet windows.
void sheetwin_install_open_hooks();

#endif

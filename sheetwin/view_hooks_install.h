// The worksheet windows' answers to the model's view hooks
// (sheet/view_hooks.h).
#ifndef VORLA_SHEETWIN_VIEW_HOOKS_INSTALL_H
#define VORLA_SHEETWIN_VIEW_HOOKS_INSTALL_H

// Points view_hooks at the worksheet windows.
void sheetwin_install_view_hooks();

#endif

// The worksheet windows' answers to the model's view hooks
// (sheet/view_hooks.h) and its automatic saves (sheet/doc_autosave.h).
#ifndef VORLA_SHEETWIN_VIEW_HOOKS_INSTALL_H
#define VORLA_SHEETWIN_VIEW_HOOKS_INSTALL_H

// Points view_hooks and doc_autosave_hooks at the worksheet windows.
void sheetwin_install_view_hooks();

#endif

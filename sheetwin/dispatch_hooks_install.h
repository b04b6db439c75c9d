// The windows' answers to the command dispatcher (script/dispatch_hooks.h).
#ifndef VORLA_SHEETWIN_DISPATCH_HOOKS_INSTALL_H
#define VORLA_SHEETWIN_DISPATCH_HOOKS_INSTALL_H

// Points the dispatcher's hooks at the worksheet and text windows.
void sheetwin_install_dispatch_hooks();

#endif

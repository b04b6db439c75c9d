// Installs the entries through which the script-defined menus reach the
// windows and the Motif bar (script/menu_hooks.h).
#ifndef VORLA_SHELL_MENU_MODEL_HOOKS_H
#define VORLA_SHELL_MENU_MODEL_HOOKS_H

void menu_model_hooks_install();

#endif

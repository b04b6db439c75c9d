// Gives formulas the controls (formula/control_hooks.h).
#ifndef VORLA_OBJECTS_CONTROL_HOOKS_INSTALL_H
#define VORLA_OBJECTS_CONTROL_HOOKS_INSTALL_H

void objects_install_control_hooks();

#endif

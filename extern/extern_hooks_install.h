// Gives the model the external interfaces (sheet/extern_hooks.h).
#ifndef VORLA_EXTERN_EXTERN_HOOKS_INSTALL_H
#define VORLA_EXTERN_EXTERN_HOOKS_INSTALL_H

void extern_install_hooks();

#endif

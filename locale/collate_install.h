// Choosing a locale's collation routines.
#ifndef VORLA_LOCALE_COLLATE_INSTALL_H
#define VORLA_LOCALE_COLLATE_INSTALL_H

#include "locale/context.h"

// Fills the context's strcoll_op, strncoll_op and strxfrm_op from its
// collation data; called at the end of the character set-up. Cannot fail.
void gl_install_collation(LocaleContext *ctx);

#endif

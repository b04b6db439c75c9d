// Choosing a locale's collation routines. The library has no collation
// routines yet: the slots stay empty, and callers compare by code value.
#include "locale/collate_install.h"

void gl_install_collation(LocaleContext *ctx) {
  ctx->strcoll_op = nullptr;
  ctx->strncoll_op = nullptr;
  ctx->strxfrm_op = nullptr;
}

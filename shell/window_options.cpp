/*
 * Defines the shared dialog options word; the modal depth starts at zero.
 */
#include "shell/window_options.h"

uint16_t window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS | WINOPT_DOC_DIALOGS_MAY_HIDE;

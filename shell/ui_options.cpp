// The command line's option flags, apart from start-up so that code that
// only reads them (the message boxes in batch runs) does not bring it in.
#include "shell/ui_init.h"

uint32_t ui_option_flags;

#include "shell/window_options.h"

uint16_t window_options = WINOPT_DIALOGS_MAY_CLOSE;

// Document dialogs keep the visibility their commands gave them until
// their named sets decide it.
void docdlg_update_visibility(WindowRecord *, int) {}

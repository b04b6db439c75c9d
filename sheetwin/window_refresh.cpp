#include "sheetwin/window_refresh.h"

// No worksheet window draws in this build, so there is nothing to bring up
// to date.
void update_sheet_windows(int) {}

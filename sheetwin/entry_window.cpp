/*
 * Holds the shared pointer to the current worksheet window, initially null.
 */
#include "sheetwin/entry_window.h"

WindowRecord *current_sheet_window = nullptr;

#include "sheetwin/entry_window.h"

WindowRecord *current_sheet_window = nullptr;
int16_t screen_updating[2] = {1, 1};

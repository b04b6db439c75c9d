#include "sheet/current_window.h"

WindowRecord *current_sheet_window = nullptr;

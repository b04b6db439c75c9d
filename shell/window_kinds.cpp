#include "shell/window_kinds.h"

// No window is registered before the windowing code exists.
WindowRecord *first_window_of_kind(int) { return nullptr; }
WindowRecord *next_window_of_kind(WindowRecord *, int) { return nullptr; }

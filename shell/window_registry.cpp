#include "shell/window_registry.h"

WindowRecord *defining_window;

// No window is registered before the windowing code exists.
WindowRecord *find_window(int) { return nullptr; }

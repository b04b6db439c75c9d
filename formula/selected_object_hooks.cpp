/*
 * Holds the program-wide table of selected-object callbacks.
 */
#include "formula/selected_object_hooks.h"

// Both entries start null, so test one before calling it.
SelectedObjectHooks selected_object_hooks = {nullptr, nullptr};

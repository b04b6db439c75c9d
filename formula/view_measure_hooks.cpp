/*
 * Storage for the hook table, whose entry is null until installed.
 */
#include "formula/view_measure_hooks.h"

ViewMeasureHooks view_measure_hooks = {nullptr};

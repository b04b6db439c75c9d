/*
 * Holds the single shared table of save hooks, initially empty.
 */
#include "docfile/chart_save_hooks.h"

ChartSaveHooks chart_save_hooks = {nullptr};

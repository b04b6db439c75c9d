/*
 * Holds the analysis hooks' defaults, usable before anything is installed.
 */
#include "script/analysis_hooks.h"

// The empty select_range can be called unchecked; ask needs a null test.
AnalysisHooks analysis_hooks = {
    .select_range = [](int, int, int, int) {},
    .ask = nullptr,
};

// The recalculation entries the worksheet model calls through its table
// (sheet/recalc_hooks.h): dependency registration, dirty marks, the
// questions a cell change asks and the driver's runs. Installed at
// start-up by docfile/model_hooks.h.
#ifndef VORLA_FORMULA_MODEL_RECALC_H
#define VORLA_FORMULA_MODEL_RECALC_H

#include "sheet/recalc_hooks.h"

extern const RecalcHooks formula_recalc_hooks;

#endif

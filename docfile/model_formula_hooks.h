// The table the model reaches the formula layer and the scripts through
// (sheet/formula_hooks.h), filled with their entries; model_hooks_install
// installs it.
#ifndef VORLA_DOCFILE_MODEL_FORMULA_HOOKS_H
#define VORLA_DOCFILE_MODEL_FORMULA_HOOKS_H

#include "sheet/formula_hooks.h"

extern const FormulaHooks model_formula_hooks;

#endif

// Least-squares regression: not yet built, so it reports as much.
#include "data/messages.h"
#include "foundation/errors.h"
#include "script/analysis.h"

void analysis_regression() { report_error(ERR_NOT_AVAILABLE); }

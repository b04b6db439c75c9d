// The worksheet model's stand-ins, in one place so that later work finds
// them: saving the selection to a file.
#include "formula/standins.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/document.h"
#include "sheet/window_helpers.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int save_selection_command(const uint8_t *, int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

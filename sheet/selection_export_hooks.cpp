/*
 * Starts the export hooks with a table whose HTML entry reports an error and returns 0, ignoring
 * its arguments.
 */
#include "sheet/selection_export_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

int html_not_available(SheetView *, const LenString *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

}  // namespace

const SelectionExportHooks selection_export_none = {.write_html = html_not_available};

SelectionExportHooks selection_export_hooks = selection_export_none;

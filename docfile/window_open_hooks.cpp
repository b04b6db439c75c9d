/*
 * Provides the answers given while no windows are installed, and the table through which callers
 * reach them. The opening entries post an error and return null or 0, while the others answer
 * quietly.
 */
#include "docfile/window_open_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

SheetView *no_window(WorksheetDocument *, const WindowRect *, uint32_t, int) {
  report_error(ERR_NOT_AVAILABLE);
  return nullptr;
}

SheetView *no_other_window(SheetView *, const WindowRect *) {
  report_error(ERR_NOT_AVAILABLE);
  return nullptr;
}

int no_sheet(SheetView *, int) { return 0; }

// Hands back the caller's own fallback, the answer for a view that no window shows.
int no_type(const SheetView *, int none) { return none; }
void no_view(SheetView *) {}

int no_editor(const LenString *, const LenString *, WorksheetDocument *, ScriptObject **, int,
              const int32_t *, int, uint32_t, uint32_t) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

}  // namespace

constexpr WindowOpenHooks window_open_quiet_hooks = {
    .open_view = no_window,
    .open_another = no_other_window,
    .show_sheet = no_sheet,
    .type_code = no_type,
    .drop_view = no_view,
    .open_script = no_editor,
};

// A changeable copy, so installing real entries leaves the quiet table intact.
WindowOpenHooks window_open_hooks = window_open_quiet_hooks;

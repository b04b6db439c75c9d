/*
 * Supplies harmless answers for a save without windows; callers go through a changeable copy of
 * the constant table.
 */
#include "docfile/window_save_hooks.h"

namespace {

bool go_ahead(WindowRecord *, int) { return true; }
void live_options(WindowRecord *, const WindowSaveOptions *) {}
void stay_open(WindowRecord *) {}
// Reports 0 because nothing was closed.
int not_closed(WindowRecord *, int) { return 0; }

}  // namespace

const WindowSaveHooks window_save_quiet_hooks = {
    .notify_save = go_ahead,
    .set_options = live_options,
    .request_close = stay_open,
    .close_worksheet = not_closed,
};

WindowSaveHooks window_save_hooks = window_save_quiet_hooks;

#include "sheet/view_hooks.h"

namespace {

int leave_pointer(WindowRecord *, int, int, int, int, int, int) { return 0; }
void leave_box(WindowRecord *, int) {}
void leave_marks(WindowRecord *, int, const SheetBounds *) {}
void leave_entry(WindowRecord *, int, ControlRecord *) {}
bool no_entry_line(WindowRecord *) { return false; }

}  // namespace

const ViewHooks view_hooks_none = {
    .move_pointer = leave_pointer,
    .show_pointer_box = leave_box,
    .select_marked_cells = leave_marks,
    .show_current_cell = leave_entry,
    .entry_line_active = no_entry_line,
};

ViewHooks view_hooks = view_hooks_none;

/*
 * Holds the answers the model gets from its view hooks before a window layer fills them in: each
 * function ignores its arguments and reports nothing done, nothing shown or null. The constant
 * table names one for every slot and the live table starts as its copy, so callers can call
 * through a slot without testing it for null.
 */
#include "sheet/view_hooks.h"

namespace {

int leave_pointer(SheetView *, int, int, int, int, int, int) { return 0; }
void leave_box(SheetView *, int) {}
void leave_marks(SheetView *, int, const SheetBounds *) {}
void leave_entry(SheetView *, int, ControlRecord *) {}
bool no_entry_line(SheetView *) { return false; }
void first_cell(SheetView *, int16_t *row, int16_t *column) { *row = *column = 0; }
int32_t no_size(SheetView *, int) { return 0; }
int no_ranges(SheetView *, SheetBounds *) { return 0; }
// Both sizes are 0, not the -1 that means an extent too large to give.
void no_extent(int32_t out[2], uint32_t, uint32_t, uint32_t) { out[0] = out[1] = 0; }
int no_switch(SheetView *, int, int) { return 0; }
SheetView *no_view_of(const WorksheetDocument *) { return nullptr; }
SheetView *no_view() { return nullptr; }
Port *no_port(SheetView *) { return nullptr; }
int no_doc_type(SheetView *) { return 0; }

}  // namespace

const ViewHooks view_hooks_none = {
    .move_pointer = leave_pointer,
    .show_pointer_box = leave_box,
    .select_marked_cells = leave_marks,
    .show_current_cell = leave_entry,
    .entry_line_active = no_entry_line,
    .hover_cell = first_cell,
    .shown_ranges = no_ranges,
    .row_height_px = no_size,
    .column_width_px = no_size,
    .range_extent = no_extent,
    .switch_sheet = no_switch,
    .front_view_of = no_view_of,
    .front_document_view = no_view,
    .port_of = no_port,
    .doc_type_of = no_doc_type,
};

// A copy, so filling slots here leaves view_hooks_none intact for putting the empty answers back.
ViewHooks view_hooks = view_hooks_none;

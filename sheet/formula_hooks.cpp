/*
 * Provides the formula engine's stand-by answers and the pointer through which callers reach
 * whichever table is installed. The quiet functions keep no registrations, run nothing and compile
 * nothing, yet give each caller a definite result to go on with. Marking a cell is the exception:
 * it still changes the cell, so the need for recalculation is recorded in the cell itself.
 */
#include "sheet/formula_hooks.h"

#include "sheet/cell_storage.h"
#include "sheet/compile_error_slot.h"

RecalcSwitches recalc_switches = {0, 0, 1, 0, 0};

namespace {

void cell_unregistered(WorksheetDocument *, CellSlot *, int, int, int) {}
void image_unregistered(WorksheetDocument *, const CellImage *, int, int, int) {}
void range_unregistered(WorksheetDocument *, const RangeRef *) {}
bool cell_not_counted(const WorksheetDocument *, int, int, int) { return false; }

// Without recalculation a mark is only the cell's own bit.
void mark_slot(WorksheetDocument *, CellSlot *slot, int, int, int) {
  // The bit is ORed in, so the slot's other marks survive; a null slot is passed over.
  if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
}
void mark_image(WorksheetDocument *, CellImage *image, int, int, int) {
  if (image != nullptr) image->marks |= CELL_MARK_RECALC;
}

// These questions are answered with false or 0, so a caller is told that no change calls for
// recalculation and no block or cell is covered.
bool change_stays(const WorksheetDocument *, uint16_t, int32_t, int, int, int) { return false; }
bool links_stay(uint16_t, int32_t) { return false; }
bool block_uncovered(const WorksheetDocument *, int, const SheetBounds &) { return false; }
void block_unnoted(WorksheetDocument *, int, const SheetBounds &) {}
int not_in_range_list(const WorksheetDocument *, int, int, int) { return 0; }
void change_unnoted(WorksheetDocument *, double, int) {}
// Returns 1 although nothing ran, unlike not_run below, which reports 0 for the automatic
// schedule.
int nothing_to_run(int) { return 1; }
int not_run() { return 0; }
int range_unrun(const RangeRef *) { return 1; }
void nothing_kept(WorksheetDocument *, int) {}

// The comma operator sets the compile error to -1 first and then yields 0, so a caller that sees
// the failure also finds an error recorded.
int nothing_compiles(const char *) { return set_compile_error(-1), 0; }
// Gives 1 with nothing collected, which pairs with no_refs_freed having nothing to release.
int no_refs_collected(WorksheetDocument *, unsigned) { return 1; }
void no_refs_freed(WorksheetDocument *, unsigned) {}
int name_gives_none(RangeRef *, WorksheetDocument *, int, int) { return 0; }
void no_code_run() {}
int no_script_text(const char *) { return 0; }
int16_t no_script_message(int) { return 0; }
void no_script_released(ScriptObject **) {}
void no_statement_run(const uint8_t *, const uint8_t *) {}

}  // namespace

// Functions with the same signature serve several members: cell_unregistered, for one, stands for
// both registering and unregistering, which is sound because neither leaves any state behind.
const FormulaHooks formula_quiet_hooks = {
    .register_cell = cell_unregistered,
    .register_cell_at = image_unregistered,
    .unregister_cell = cell_unregistered,
    .unregister_cell_at = image_unregistered,
    .register_range = range_unregistered,
    .unregister_range = range_unregistered,
    .counted_by_range = cell_not_counted,
    .mark_dirty = mark_slot,
    .mark_dirty_image = mark_image,
    .change_needs_recalc = change_stays,
    .links_need_recalc = links_stay,
    .block_covered = block_uncovered,
    .note_block = block_unnoted,
    .range_list_contains = not_in_range_list,
    .note_change = change_unnoted,
    .recalculate = nothing_to_run,
    .schedule_auto = not_run,
    .recalc_range = range_unrun,
    .free_document_state = nothing_kept,
    .compile_formula = nothing_compiles,
    .compile_operand = nothing_compiles,
    .collect_refs = no_refs_collected,
    .free_refs = no_refs_freed,
    .scan_name_refs = name_gives_none,
    .run_code = no_code_run,
    .run_script_text = no_script_text,
    .run_script_message = no_script_message,
    .release_script = no_script_released,
    .run_statement = no_statement_run,
};

// Starts at the quiet table instead of null, so calls made before an installation have a function
// to reach.
const FormulaHooks *formula_hooks = &formula_quiet_hooks;

// Stores the pointer and copies nothing, so the table must outlive its use here. Installing
// replaces all the hooks at once; passing the address of formula_quiet_hooks brings the quiet
// answers back.
void formula_hooks_install(const FormulaHooks *hooks) { formula_hooks = hooks; }

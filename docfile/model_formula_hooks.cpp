/*
 * Binds each hook of one constant table to a function of the formula or script code. Nothing runs
 * here: the table is complete data, and calls made through it go straight to the named functions.
 */
#include "docfile/model_formula_hooks.h"

#include "formula/compile.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/interpreter.h"
#include "formula/range_deps.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "script/dispatch.h"
#include "script/run_script.h"
#include "script/script_use.h"

// The extern declaration in the included header gives this const object external linkage; without
// it the table would be private to this file. Designated initializers must follow the order in
// which FormulaHooks declares its members, and a pointer member left out without a default becomes
// null, so a new hook needs its entry here, in its place.
const FormulaHooks model_formula_hooks = {
    .register_cell = deps_register_cell,
    .register_cell_at = deps_register_cell_at,
    .unregister_cell = deps_unregister_cell,
    .unregister_cell_at = deps_unregister_cell_at,
    .register_range = deps_register_range,
    .unregister_range = deps_unregister_range,
    .counted_by_range = deps_counted_by_range,
    .mark_dirty = recalc_mark_dirty,
    .mark_dirty_image = recalc_mark_dirty_image,
    .change_needs_recalc = cell_change_needs_recalc,
    .links_need_recalc = cell_links_need_recalc,
    .block_covered = recalc_block_covered,
    .note_block = recalc_note_block,
    .range_list_contains = doc_range_list_contains,
    .note_change = doc_note_change,
    .recalculate = recalculate,
    .schedule_auto = recalc_schedule_auto,
    .recalc_range = recalc_range,
    .free_document_state = recalc_free_document_state,
    .compile_formula = compile_formula_text,
    .compile_operand = compile_operand_text,
    .collect_refs = formula_collect_refs,
    .free_refs = formula_free_refs,
    .scan_name_refs = scan_formula_refs,
    .run_code = run_bytecode,
    .run_script_text = run_script_text,
    .run_script_message = run_script_message,
    .release_script = script_release,
    .run_statement = script_run_statement,
};

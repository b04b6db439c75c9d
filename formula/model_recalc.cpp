/*
 * Fills one constant RecalcHooks table with the dependency, recalculation and document functions,
 * so a caller holding the table reaches them without including their headers.
 */
#include "formula/model_recalc.h"

#include "formula/dependencies.h"
#include "formula/range_deps.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"

// Designated initializers must follow the order in which RecalcHooks declares its members. A slot
// left out still compiles and, unless it has a default of its own, is null.
const RecalcHooks formula_recalc_hooks = {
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
};

/*
 * Supplies the entries a table of chart callbacks holds until real ones are installed: each
 * ignores its chart and does nothing or gives a neutral answer, so callers can call through the
 * table without testing for null. The constant table stays as the reference, while the writable
 * one starts as a copy of it.
 */
#include "objects/chart_interaction_hooks.h"

#include "foundation/value.h"

namespace {

void nothing_to_place(VtChart *, int32_t, int32_t, int32_t, int32_t) {}
void no_window_charts(ObjectItem *, int) {}
void no_selection(VtChart *) {}
int no_item_at(const VtChart *, int) { return 0; }
// Without charts nothing is selected inside one: error 12.
void no_item_value(const VtChart *, ValueRecord *value) { val_set_error(value, 12); }
int not_manual(const VtChart *) { return 0; }
void no_pointer(VtChart *, int32_t, int32_t, int) {}
VtChart *none_tracked() { return nullptr; }
int16_t codes_not_taken(VtChart *, int, int) { return 0; }
void no_sections(VtChart *, const int16_t *, const uint8_t *) {}
// A literal rather than null, so the result can be read as text at once; it must not be freed.
const char *no_description(VtChart *, int) { return ""; }
int16_t no_item_script(VtChart *) { return 0; }
void no_layout_editing(int) {}
void no_items(const uint8_t *, VtChart *, int) {}

}  // namespace

// Designated initializers must follow the order of the struct's fields, and a field left out here
// would become a null pointer.
constexpr ChartInteractionHooks chart_interaction_quiet_hooks = {
    .place = nothing_to_place,
    .window_activated = no_window_charts,
    .clear_selection = no_selection,
    .select_whole = no_selection,
    .selected_item_kind_at = no_item_at,
    .selected_item_value = no_item_value,
    .is_manual_layout = not_manual,
    .mouse_press = no_pointer,
    .mouse_drag = no_pointer,
    .mouse_release = no_pointer,
    .tracked_chart = none_tracked,
    .scroll_command = codes_not_taken,
    .move_sections = no_sections,
    .selection_text = no_description,
    .run_item_script = no_item_script,
    .set_manual_layout = no_layout_editing,
    .select_items = no_items,
};

ChartInteractionHooks chart_interaction_hooks = chart_interaction_quiet_hooks;

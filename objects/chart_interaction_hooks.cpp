#include "objects/chart_interaction_hooks.h"

namespace {

void no_pointer(VtChart *, int32_t, int32_t, int) {}
VtChart *none_tracked() { return nullptr; }
int16_t codes_not_taken(VtChart *, int, int) { return 0; }
void no_sections(VtChart *, const int16_t *, const uint8_t *) {}
const char *no_description(VtChart *, int) { return ""; }
int16_t no_item_script(VtChart *) { return 0; }
void no_layout_editing(int) {}
void no_items(const uint8_t *, VtChart *, int) {}

}  // namespace

constexpr ChartInteractionHooks chart_interaction_quiet_hooks = {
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

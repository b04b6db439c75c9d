/*
 * Fills every hook with a function that has no effect and gives a neutral answer, so calls through
 * object_window_hooks need no null test.
 */
#include "sheet/object_window_hooks.h"

namespace {

void no_handles(int, int) {}
void no_repaint(int) {}
void no_items(WorksheetDocument *) {}
// 0 would mean that an error has been posted.
int nothing_selected(const uint8_t *) { return 1; }
int no_text_edit() { return 0; }
void no_text_undo() {}
const LenString *no_name(const void *) { return nullptr; }
void no_styled_copy() {}
// Leaves both outputs unset, so they may be read only after true.
bool no_text(const void *, const char **, int32_t *) { return false; }

}  // namespace

constexpr ObjectWindowHooks object_window_quiet_hooks = {
    .draw_handles = no_handles,
    .invalidate_selected = no_repaint,
    .rebuild_items = no_items,
    .apply_attributes = nothing_selected,
    .undo_text_edit = no_text_edit,
    .release_text_edit = no_text_undo,
    .control_name = no_name,
    .discard_styled_copy = no_styled_copy,
    .selected_text = no_text,
};

ObjectWindowHooks object_window_hooks = object_window_quiet_hooks;

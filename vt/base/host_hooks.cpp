/*
 * Fills the hook table with quiet functions, so that every entry can be called before the host
 * installs its own. Those that answer through an array write it even when they return false, so a
 * caller that skips the result reads zeros. Only the core message lookup has real work behind it.
 */
#include "vt/base/host_hooks.h"

#include "foundation/messages.h"

namespace {

int plain_cursor() { return 0; }
void no_cursor(int) {}
bool no_position(const SheetView *, int32_t pos[2]) {
  pos[0] = pos[1] = 0;
  return false;
}
Port *no_port(const SheetView *) { return nullptr; }
void no_invalidate(WorksheetDocument *, const int32_t[4]) {}
int16_t selections_hidden() { return 0; }
int no_box(const char *, const char *, int) { return 0; }
void no_selection(VtChart *) {}
void no_handles(VtChart *, int) {}
// Draws nothing but still gives the box, 3 pixels each way, vertical first: h 100 and v 50 give
// {47, 97, 53, 103}.
void no_handle_box(int h, int v, int, int, int32_t box[4]) {
  box[0] = v - 3;
  box[1] = h - 3;
  box[2] = v + 3;
  box[3] = h + 3;
}
WorksheetDocument *no_current_document() { return nullptr; }
DrawObject *no_current_objects() { return nullptr; }
bool no_visible_range(int32_t range[4]) {
  range[0] = range[1] = range[2] = range[3] = 0;
  return false;
}
void no_recording(double, double) {}

}  // namespace

// The initialiser holds only function addresses, so the table is filled before constructors of
// static objects run.
VtHostHooks vt_host_hooks = {
    .current_cursor_kind = plain_cursor,
    .set_cursor_kind = no_cursor,
    .chart_glue_set_pointer = no_cursor,
    .pointer_position = no_position,
    .view_port = no_port,
    .host_invalidate_chart = no_invalidate,
    .selection_display_word = selections_hidden,
    .message_box = no_box,
    .chart_glue_on_chart_selected = no_selection,
    .chart_glue_show_handles = no_handles,
    .draw_selection_handle = no_handle_box,
    .current_window_document = no_current_document,
    .current_window_objects = no_current_objects,
    .current_window_visible_range = no_visible_range,
    .chart_glue_record_view = no_recording,
    .chart_glue_core_message = msg_lookup,
};

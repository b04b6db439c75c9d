/*
 * Fills the global table of host callbacks with defaults, so that each entry listed here can be
 * called without a host. The defaults answer null, zero or false or do nothing, and those with
 * output arrays write them, so a caller does not read unset values. Two entries do real work:
 * draw_selection_handle computes a box, and chart_glue_core_message goes straight to msg_lookup.
 * The table is not const, so entries can be replaced at run time.
 */
#include "vt/host_hooks.h"

#include "foundation/messages.h"

namespace {

WindowRecord *no_window(int) { return nullptr; }
WindowRecord *no_next(WindowRecord *) { return nullptr; }
void no_resolution(const WindowRecord *, int32_t out[2]) { out[0] = out[1] = 0; }
WorksheetDocument *no_document(const WindowRecord *) { return nullptr; }
ObjectItem *no_objects(const WindowRecord *) { return nullptr; }
uint16_t no_flags(const WindowRecord *) { return 0; }
int plain_cursor() { return 0; }
void no_cursor(int) {}
void no_invalidate(WorksheetDocument *, const int32_t[4]) {}
int16_t selections_hidden() { return 0; }
int no_box(const char *, const char *, int) { return 0; }
bool no_position(WindowRecord *, int32_t pos[2]) {
  pos[0] = pos[1] = 0;
  return false;
}
void no_charts(ObjectItem *) {}
void no_selection(VtChart *) {}
void no_handles(VtChart *, int) {}
// The box is ordered v, h, v, h: h = 10 and v = 20 give 17, 7, 23, 13.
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

// Designated initialisers must follow the order in which VtHostHooks declares its members, so a
// new entry goes in at its declared place.
VtHostHooks vt_host_hooks = {
    .first_window_of_kind = no_window,
    .next_window_of_kind = no_next,
    .window_resolution = no_resolution,
    .window_document = no_document,
    .window_objects = no_objects,
    .window_flags = no_flags,
    .current_cursor_kind = plain_cursor,
    .set_cursor_kind = no_cursor,
    .chart_glue_set_pointer = no_cursor,
    .host_invalidate_chart = no_invalidate,
    .selection_display_word = selections_hidden,
    .message_box = no_box,
    .port_mouse_position = no_position,
    .chart_glue_sync_origins = no_charts,
    .chart_glue_on_chart_selected = no_selection,
    .chart_glue_show_handles = no_handles,
    .draw_selection_handle = no_handle_box,
    .current_window_document = no_current_document,
    .current_window_objects = no_current_objects,
    .current_window_visible_range = no_visible_range,
    .chart_glue_record_view = no_recording,
    .chart_glue_core_message = msg_lookup,
};

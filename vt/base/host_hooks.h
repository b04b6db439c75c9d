// What the chart library needs of the host above it: the pointer, the
// boxes and handles it shows, the drawing port of the view a chart is
// shown in, redraw requests, the current view's sheet, and the core
// messages. The library reaches the host only through this table and
// walks no windows: a view (sheet/sheet_view.h) stands for the window
// that shows it, and the sheet charts map one to the other as they
// install the real entries at start-up (with the shell's hooks). Until
// then quiet defaults answer: the pointer kind is 0 and its position
// cannot be read, no view can be drawn in, selections are not shown, no
// box shows (button 0), the glue does nothing, there is no current
// worksheet window, and core messages come from the core message table.
#ifndef VORLA_VT_BASE_HOST_HOOKS_H
#define VORLA_VT_BASE_HOST_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

class VtChart;
struct DrawObject;
struct Port;
struct SheetView;
struct WorksheetDocument;

struct VtHostHooks {
  // The pointer kind shown now (sheet/user_hooks.h sets one), and
  // showing a kind.
  int (*current_cursor_kind)();
  void (*set_cursor_kind)(int kind);
  // Shows the library's pointer shape 0 to 15 as a host pointer kind (a
  // shape the host has no kind for leaves the pointer as it is).
  void (*chart_glue_set_pointer)(int shape);
  // The pointer position in the port of the window showing `view`,
  // vertical first; false when it cannot be read.
  bool (*pointer_position)(const SheetView *view, int32_t pos[2]);
  // The drawing port of the window showing `view` when that window can be
  // drawn in now (realized, not being closed), else null.
  Port *(*view_port)(const SheetView *view);
  // Redraws the rectangle {top, left, bottom, right} (host-window pixels)
  // in the worksheet window that shows `document` and is the current
  // drawing port, clipped to its pane.
  void (*host_invalidate_chart)(WorksheetDocument *document, const int32_t rect[4]);
  // The host-wide word whose bit 0 is set while object selections are
  // shown (nonzero: shown).
  int16_t (*selection_display_word)();
  // A message box with `text`, `title` and the button set; the button
  // chosen.
  int (*message_box)(const char *text, const char *title, int buttons);
  // A chart chosen with extend joins the current worksheet window's object
  // selection through its sheet object.
  void (*chart_glue_on_chart_selected)(VtChart *chart);
  // Shows (flag -1) or removes the sheet handles of the chart's object.
  void (*chart_glue_show_handles)(VtChart *chart, int flag);
  // A selection handle of the given look centred on (h, v), host-window
  // pixels, toggled in highlight mode (mode 1); its box into `box`.
  void (*draw_selection_handle)(int h, int v, int look, int mode, int32_t box[4]);
  // The current worksheet window's document, or null without one.
  WorksheetDocument *(*current_window_document)();
  // The drawing objects of the sheet the current worksheet window shows,
  // or null.
  DrawObject *(*current_window_objects)();
  // The rows and columns the current worksheet window shows, {first row,
  // first column, last row, last column}; false without a window or
  // before its rows and columns are laid out.
  bool (*current_window_visible_range)(int32_t range[4]);
  // Chart interaction in the worksheet window: an interactive rotation
  // ended with the view the chart now holds (degrees), for the recorder.
  void (*chart_glue_record_view)(double rotation, double elevation);
  // The core message `number` the library loads its texts from (the empty
  // string for a number without one).
  const LenString *(*chart_glue_core_message)(int number);
};

extern VtHostHooks vt_host_hooks;

#endif

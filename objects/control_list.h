// The controls of a window: an ordered list of nodes that give each
// control its place, its item number, its selection for the dialog
// commands and its tab links, and the window-wide roles (focus control,
// active control, event control, pressed control) with the draw hook
// through which controls redraw themselves wherever they are shown. The
// dialogs' use of these roles is the shell's (shell/dialog_controls.h).
#ifndef VORLA_OBJECTS_CONTROL_LIST_H
#define VORLA_OBJECTS_CONTROL_LIST_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlEvent;
struct ControlRecord;
struct WindowRecord;

// A drawing operation on a control at its rectangle in the current port;
// a non-zero result stops the walk that runs it.
using ControlDrawFn = int (*)(ControlRecord *control, const int32_t rect[4]);
// Runs a drawing operation for a control in the window that shows it.
using ControlDrawHook = int (*)(ControlDrawFn draw, ControlRecord *control);

// Node flags.
enum : int16_t {
  NODE_SELECTED = 0x1,
  NODE_KEPT = 0x2,  // never removed by deleting the selection
  NODE_EVENT_MARK = 0x4,
};

struct ControlNode {
  ControlNode *next;
  ControlRecord *control;  // owned through the node
  ControlNode *previous;
  int32_t rect[4];   // pixels of the window: top, left, bottom, right
  int32_t twips[4];  // as added
  int16_t number;    // item number: 1 for the first, the last one's + 1 after
  int16_t flags;     // NODE_*
  int16_t next_tab;  // item number Tab reaches; 0: the next node, wrapping
  int16_t previous_tab;
};

struct ControlList {
  ControlNode *first;
  ControlNode *event_node;    // the control whose event runs
  ControlRecord *focus;       // receives the keys: text box, number field or list box
  ControlRecord *focus_text;  // the focus control when it is a text box
  ControlRecord *pressed;     // under a running mouse press
  ControlRecord *active;      // shows the active look; Return presses it
  ControlRecord *undo_owner;  // the text box that owns the undo record
  void *undo_record;          // kept by the text engine
  ControlDrawHook draw_hook;  // null while the window is closed or drawing is off
  int16_t undo_pending;
};

// Adding and finding.

// Appends the control at the rectangle (twips) as the only selected node
// and lays it out; 1, or 0 when memory runs out. Window and control must
// not be null.
int ctl_add(WindowRecord *window, ControlRecord *control, const int32_t twips[4]);
// A push button per label, in a grid over the rectangle (twips); 1.
int ctl_add_button_grid(WindowRecord *window, LenString *const *labels, int count,
                        const int32_t twips[4]);
int ctl_node_rect(WindowRecord *window, const ControlRecord *control, int32_t rect[4]);
ControlNode *ctl_find_by_control(WindowRecord *window, const ControlRecord *control);
bool ctl_in_list(WindowRecord *window, const ControlRecord *control);
ControlNode *ctl_find_by_name(WindowRecord *window, const LenString *text);

// Selection: what the dialog commands address.

int ctl_select_by_number(WindowRecord *window, int number);           // error 75
int ctl_select_by_name(WindowRecord *window, const LenString *text);  // error 74
void ctl_select_all(WindowRecord *window);
void ctl_deselect_all(WindowRecord *window);
// The first push button among the addressed nodes, or null.
ControlRecord *ctl_first_addressed_push_button(WindowRecord *window);
void ctl_delete_selected(WindowRecord *window);
void ctl_invalidate_selected(WindowRecord *window);

// Focus and the active control.

bool ctl_can_take_focus(const ControlRecord *control);
// direction 0 forward, 1 backward, negative plain list order.
ControlNode *ctl_next_tab_stop(WindowRecord *window, ControlNode *start, int direction);
void ctl_set_default_look(WindowRecord *window, ControlRecord *button, int on);
void ctl_set_callback(WindowRecord *window, int number, void (*callback)(ControlEvent *event));

// Lookups and looks the dialogs of the shell share.

// Realised and not hidden.
bool ctl_window_shown(const WindowRecord *window);
// The default button of a modal or modeless dialog, read from its tail;
// null for other windows.
ControlRecord *ctl_dialog_default(const WindowRecord *window);
// The node with that item number, or null.
ControlNode *ctl_node_by_number(WindowRecord *window, int number);
// The last node of the list, or null.
ControlNode *ctl_last_node(const ControlList *list);
// The event node carries the event mark: it alone is addressed.
bool ctl_event_node_marked(const ControlList *list);
// Redraws the control wherever it is shown, through the list's draw hook.
void ctl_redraw(ControlList *list, ControlRecord *control);
// Runs the control's active look (on or off) at its node's rectangle.
void ctl_show_active(WindowRecord *window, ControlRecord *control, int on);

// Drawing in the windows that show a control.

// Runs a drawing operation for the control in every shown window of the
// kind or group whose list holds it (or the control it is a part of);
// the first non-zero result.
int ctl_run_in_window(ControlDrawFn draw, ControlRecord *control, int kind);

#endif

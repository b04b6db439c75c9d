// The states of the menu items for the front window: one computation
// gives every command number a state (bit 0 enabled, bit 1 checked) from
// the front window, its selection and its document, then applies the
// states to the active bar and relabels the items whose text depends on
// the situation. The windows above reach in through menu_state_hooks.
#ifndef VORLA_SCRIPT_MENU_STATES_H
#define VORLA_SCRIPT_MENU_STATES_H

#include <cstdint>

#include "foundation/pstring.h"

struct Menu;
struct MenuBar;
struct MenuItem;
struct SelectionItem;
struct WindowRecord;
struct WorksheetDocument;

// Command numbers that have a state: 0 .. MENU_STATE_COUNT - 1.
constexpr int MENU_STATE_COUNT = 512;
enum : uint8_t {
  MSTATE_OFF = 0,
  MSTATE_ON = 1,       // enabled
  MSTATE_CHECKED = 2,  // checked but disabled
  MSTATE_ON_CHECKED = 3,
};

// Colour indexes of the standard colours as drawing objects number them;
// 4 stands for any other colour.
constexpr int MENU_COLOR_OTHER = 4;
constexpr int MENU_COLOR_COUNT = 9;

// A text control as the edit commands see it.
struct MenuTextFacts {
  int8_t present;
  int8_t editable;  // neither read-only nor locked
  int8_t has_selection;
};

// The text style of the selection.
struct MenuTextStyle {
  int16_t size;  // points
  uint8_t style;
  int8_t color_index;  // 0 .. 8
  const LenString *font;
};

// What the windows tell of the front window. Records it points at belong
// to the windows and live until the computation ends.
struct MenuFront {
  WindowRecord *window;  // null: no front window
  int16_t kind;
  // The remembered window stood in for the first realised one (not a
  // document window); that one's text control.
  int8_t remembered;
  MenuTextFacts first_text;
  MenuTextFacts text;  // the front window's own text control
  int16_t text_undo_label;  // message naming the window's text undo, or 0
  // Worksheet windows.
  WorksheetDocument *document;
  const SelectionItem *selection;  // the list's head, or null
  uint16_t display_flags;          // a set bit hides a display element
  uint16_t view_mode;
  int16_t zoom;  // percent
  int16_t pointer_row;
  int16_t pointer_column;
  int8_t editing;        // the entry line edits the current cell
  int8_t entry_pending;  // a formula entry waits to be completed
  MenuTextFacts entry;   // the entry line's text
  // Script editors: a state that keeps command 193 off.
  int8_t editor_busy;
  // The selection's attributes (worksheets and script editors).
  int8_t has_text_style;
  MenuTextStyle text_style;
  int8_t has_format;
  uint16_t format;  // number-format word
  int8_t has_fill;
  int8_t fill_color_index;
  int8_t attribute_records[3];  // whether each attribute record was returned
};

// A selected drawing object.
struct MenuObjectFacts {
  int16_t type;
  int16_t placement;  // negative: kept apart from the cells
  int16_t control_type;
  int8_t variant;     // the control type's variant
  int8_t first_flag;  // type 9: its first flag
};

// Who holds the clipboard.
struct MenuClipFacts {
  int8_t own;          // the program's own contents: 0 none, 1 cells, 2 an object item
  int8_t other_owner;  // another client owns the selection
};

// The application words some states follow.
struct MenuOptionWords {
  uint16_t options;     // bit 0x800 keeps 100 unchecked
  uint16_t second;      // non-zero checks 256
  uint16_t app_mode;    // bit 0 drives 246 and 247
  int16_t product_mode;
};

// The windows' side of the computation. Quiet defaults (no window, empty
// clipboard) answer until the shell installs its table.
struct MenuStateHooks {
  void (*front)(MenuFront *out);
  // Completes a formula entry pending in the worksheet window.
  void (*complete_entry)(WindowRecord *window);
  void (*object)(const void *object, MenuObjectFacts *out);
  // The states of the chart commands for the chart of `object`.
  void (*chart_states)(const void *object, uint8_t *states);
  void (*clipboard)(MenuClipFacts *out);
  // The kind on offer (text 1, pictures above); may ask another client.
  int (*clipboard_kind)();
  void (*options)(MenuOptionWords *out);
  // Whether a script editor window is open.
  int (*editor_open)();
  // The window whose title or path equals `label`: 1 when its document or
  // script is modified, 0 when not, -1 when there is no such window.
  int (*window_modified)(const LenString *label);
  // Whether a palette window (kind 14) is shown.
  int (*palette_shown)();
  // Shows the bar's changes.
  void (*apply_changes)(MenuBar *bar);
};

extern MenuStateHooks menu_state_hooks;
extern const MenuStateHooks menu_state_quiet_hooks;

// The selection counters of one computation.
struct MenuSelectionCounts {
  int cell_ranges;                  // r: cell ranges, and objects of type 1
  int objects_by_type[16];          // types 0 .. 15
  int objects;                      // k: selected objects and charts
  int placed;                       // j: objects with a placement of 0 or more, and charts
  int chart_items;                  // l
  bool whole_sheet;                 // a range of every row and column
  bool multi_cell;                  // a range spans several rows or columns
  const SelectionItem *first_item;  // the first item, for the labels
};

// One computation: the state array and what the items read after it.
struct MenuStates {
  uint8_t state[MENU_STATE_COUNT];
  MenuFront front;
  MenuClipFacts clip;
  MenuSelectionCounts counts;
};

// Computing

// Fills the state array for the front window `states->front` (filled by
// the caller); the fixed states first.
void menu_states_compute(MenuStates *states);
void menu_states_fixed(MenuStates *states);
// The states of a worksheet window not editing a cell; its document is
// the current one.
void menu_states_sheet(MenuStates *states);
// Counts the worksheet selection and sets the states that follow the
// selection's items and counts.
void menu_states_selection(MenuStates *states);

// Applying

// Applies the states to every menu of `bar`, relabelling, and shows the
// changes.
void menu_states_apply(MenuStates *states, MenuBar *bar);
// The special handling of an item of a plain or window menu before its
// state is applied; returns its change bits.
uint32_t menu_states_special_item(MenuStates *states, MenuItem *item);
// Replaces the item's label when `text` differs; change bit 0x200 or 0.
uint32_t menu_item_relabel(MenuItem *item, const LenString *text);

// Relabelled items

// Fills `out` with the label of a command that names the selection (76,
// 92, 241, 251): its label template with the selection's name for '#'.
void item_label_for_selection(MenuStates *states, MenuItem *item, LenString *out);
// The document type's name for the item, or its fallback (`flag` 0: the
// type is not used).
void item_label_for_type(MenuStates *states, int flag, const MenuItem *item, LenString *out);
// The item's alternate label for a control of `control_type`; false when
// the item has none.
bool item_alt_label_for_control(const MenuItem *item, int control_type, bool variant,
                                LenString *out);
// The core message naming a control of `control_type`.
int control_label_message(int control_type, bool variant);

#endif

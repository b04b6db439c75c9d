// The list box control (type 7): rows of text items with single or
// multiple selection, Shift ranges, reordering by dragging and an outline
// whose parents collapse and expand. The item count is tail[0], the top
// item tail[LISTBOX_TOP], the list flags tail[LISTBOX_FLAGS]; the rest of
// its state is ControlRecord::listbox.
#ifndef VORLA_OBJECTS_LISTBOX_H
#define VORLA_OBJECTS_LISTBOX_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;

// List flags besides those of objects/control_items.h.
enum : uint16_t {
  LISTBOX_BAR_PRESSED = 0x0001,
  LISTBOX_TRACKING = 0x0004,
  LISTBOX_HAS_BAR = 0x0008,
  LISTBOX_REORDER = 0x0080,
  LISTBOX_DRAGGING = 0x0100,
  LISTBOX_NO_TOGGLES = 0x0800,
  LISTBOX_NO_PICTURES = 0x1000,
  LISTBOX_PICTURE_ROWS = 0x4000,
  LISTBOX_RECOMPUTE = 0x8000,
};

// Item flags of list rows.
enum : uint16_t {
  ROW_SELECTED = 0x0001,
  ROW_TOGGLE_PRESSED = 0x0008,
  ROW_RANGE_MARK = 0x0010,
  ROW_HIDDEN = 0x0020,
  ROW_HAS_CHILDREN = 0x0040,
  ROW_COLLAPSED = 0x0080,
};

uint16_t listbox_flags(const ControlRecord *list);
void listbox_set_flags(ControlRecord *list, uint16_t set, uint16_t clear);

// Rows and scrolling.
// A row's height in pixels, in the list's font (which it selects).
int32_t listbox_row_height(const ControlRecord *list);
int listbox_next_visible(const ControlRecord *list, int item, int forward);
int listbox_last_shown(const ControlRecord *list);
void listbox_set_first(ControlRecord *list, int item);
void listbox_scroll_to(ControlRecord *list, int item, ControlDrawHook hook);

// Selection.
void list_select_item(ControlRecord *list, int item, ControlDrawHook hook, int mode);
void listbox_ensure_selection(ControlRecord *list, int item, ControlDrawHook hook);
void listbox_deselect_all(ControlRecord *list, ControlDrawHook hook);

// The outline.
void listbox_set_expanded(ControlRecord *list, int item, int expand, ControlDrawHook hook);
void listbox_recompute_outline(ControlRecord *list, ControlDrawHook hook);
int listbox_toggle_hit(ControlRecord *list, int32_t v, int32_t h);

// Registers the expander pictures and masks the outline draws from the
// icon files in `directory`; 0 when memory runs out or a path would be
// too long.
int listbox_register_pictures(const char *directory);

// Attaches (attach 1) or detaches the scroll bar; *out cleared when there
// was nothing to do. 0 when a bar could not be made.
int listbox_attach_scroll_bar(ControlRecord *list, int16_t *out, int attach);

// Drawing callbacks for the redraw hook.
int listbox_draw_current(ControlRecord *list, const int32_t rect[4]);
int listbox_draw_rows(ControlRecord *list, const int32_t rect[4]);
int listbox_scroll_rows(ControlRecord *list, const int32_t rect[4]);
void listbox_draw_item(ControlRecord *list, int index, int32_t top, int32_t left, int32_t bottom,
                       int32_t right, int erase);
void listbox_draw_drop_mark(ControlRecord *list, int index, int show);

// The per-type entries.
void listbox_draw(ControlRecord *list);
void listbox_press(ControlRecord *list, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier);
void listbox_motion(ControlRecord *list, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier);
void listbox_release(ControlRecord *list, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier);
void listbox_free(ControlRecord *list);

// The fill and mode commands (70 to 79) and the item and outline
// attributes; 1 on success.
int listbox_fill_command(const uint8_t **cursor, ControlRecord *list, int16_t *out,
                         ControlDrawHook hook);
int listbox_attr_command(ControlRecord *list, const uint8_t **cursor);

#endif

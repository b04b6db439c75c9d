// The items of list-type controls as the formula language reads them: the
// radio-button group (2), check-box group (3), list box (7), popup button
// (9), size picker (13) and picture palette (15) each keep an item array
// and a count.
#ifndef VORLA_OBJECTS_CONTROL_ITEMS_H
#define VORLA_OBJECTS_CONTROL_ITEMS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/control_record.h"

struct ArgIterator;

// The control's item array (ControlTextItem for types 2, 3, 7, 9 and 15)
// and count: 1 for those types; for type 13 the array and count are set
// but the result is 0; other types give null, 0 and 0.
int ctl_get_items(const ControlRecord *control, const void **items, int16_t *count);

// Item flags.
enum : uint16_t {
  ITEM_ON = 0x0001,  // selected, chosen, checked
  ITEM_MIXED = 0x0002,
  ITEM_THREE_STATE = 0x0004,
  ITEM_HIDDEN = 0x0020,
  ITEM_DELETE_MARK = 0x0100,
};

// The most items a control holds: its counts are 16-bit.
constexpr int ITEM_COUNT_LIMIT = 32767;
constexpr int ITEM_GROWTH = 10;

// Where a list box keeps its words in the tail, and its list flags.
enum : int { LISTBOX_TOP = 1, LISTBOX_FLAGS = 3, LISTBOX_LEVEL_MASK = 4 };
enum : uint16_t {
  LISTBOX_MULTIPLE = 0x0020,
  LISTBOX_NO_DUPLICATES = 0x0040,
  LISTBOX_COLUMNS = 0x0200,
  LISTBOX_LEVELS = 0x2000,
};

// The address of the selected (chosen) index of a radio group, popup
// button, size picker or picture palette, or a list box's current item;
// null for other types.
int16_t *ctl_selected_slot(ControlRecord *control);

// The item array and count of the six list types: 1, else 0.
int ctl_item_array_ref(ControlRecord *control, void ***items, int16_t **count);
// Appends one item; a text a sorted control sorts in. A list box that
// refuses duplicates skips a text equal to one of its items ignoring case
// (success). 0 when out of memory or past ITEM_COUNT_LIMIT: the items so
// far stay.
int ctl_add_item(ControlRecord *control, const LenString *text, int step);
// Sorts a sorted control's items and finds its selection again, as each
// add does (filling many items at once appends them all, then settles).
void ctl_settle_items(ControlRecord *control);
// Frees every item (the free handler of types 2, 3, 9 and 15).
void ctl_clear_items(ControlRecord *control);
// Stable sort of text items by their texts in the collation order.
void ctl_sort_items(ControlTextItem *items, int count);
// A radio group's or popup button's selection after its items changed:
// the first item that is on; later ones are switched off; -1 when none.
void ctl_find_selected(ControlRecord *control);
// Moves a list box's item as a drag drops it, then fires event 6.
void ctl_move_item(ControlRecord *control, int from, int to);
// Picture palettes: the item texts (values) or alternate names (texts);
// list boxes with columns: the second or third texts. From item `first`
// on while texts and items remain; other controls succeed unchanged.
int ctl_set_item_values(ControlRecord *control, LenString *const *texts, int count, int first);
int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first);

// The argument forms of the item commands.
enum ItemRefResult {
  ITEMREF_UNREAD = 0,
  ITEMREF_NOT_LIST = 1,
  ITEMREF_NONE = 2,
  ITEMREF_FOUND = 3
};
// Reads one item reference: source 0 the next statement argument at
// *cursor, 1 the current element of the iterator `it`. A number is
// 1-based; a text names an item (a width on a size picker). Messages 526
// and 527 when it names none.
int ctl_item_ref_arg(const uint8_t **cursor, ArgIterator *it, ControlRecord *control, int *index,
                     int source);
// Inserts the texts of the argument stream before the referenced item
// (mode 1: second texts with a kind byte and optional third texts).
int ctl_items_from_arg(ControlRecord *control, const uint8_t **cursor, int mode);
// The same giving the ItemRefResult (0 when out of memory) and, in
// *position, the index the texts went in before.
int ctl_insert_items_arg(ControlRecord *control, const uint8_t **cursor, int mode, int *position);
// Deletes the items the list argument references; ItemRefResult of the
// last reference read, 1 when a selection had to be found again.
int ctl_remove_items_arg(ControlRecord *control, const uint8_t **cursor);

// The first item from `first` to `last` that is not hidden and holds the
// point, else `fallback`.
int item_at_point(int32_t v, int32_t h, int first, int last, const ControlTextItem *items,
                  int fallback);
// Cell `index` of a grid of rows x columns over `rect` (top, left, bottom,
// right); the pixels that do not divide go to the first rows and columns.
void grid_cell_rect(int rows, int columns, const int32_t rect[4], int32_t cell_height,
                    int32_t cell_width, int index, int32_t out[4]);
// The cell holding the point; `fallback` outside the grid, the cell count
// when no cell holds it.
int grid_cell_at_point(int32_t v, int32_t h, int rows, int columns, const int32_t rect[4],
                       int32_t cell_height, int32_t cell_width, int fallback);

// Sets the device's fill to `colour` in the interface's item-mark
// pattern over `background` (the marks of check-box items).
void set_fill_with_pattern(ColorSpec colour, ColorSpec background);

#endif

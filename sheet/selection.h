// A selection as a list of items in order, each a rectangle of cells, a
// pointing range, a drawing object or part of one, or a kind without
// data. The list's first item is held inside its window (or a saved view);
// the items after it are blocks of their own. The windows keep and show
// it (sheetwin/selection.h); the model reads, copies and adds to its
// records.
#ifndef VORLA_SHEET_SELECTION_H
#define VORLA_SHEET_SELECTION_H

#include <cstdint>

// Item kinds.
enum : int16_t {
  SEL_ITEM_EMPTY = 0,     // only the head; an empty head is an empty list
  SEL_ITEM_CELLS = 1,     // a cell range of the window's sheet
  SEL_ITEM_POINTING = 2,  // the range pointed at while a formula is typed
  SEL_ITEM_OBJECT = 3,    // a drawing object (further ones: parts of a chart)
  SEL_ITEM_OBJECT_PART = 4,
  SEL_ITEM_FOOTER = 6,  // kinds 6, 7, 8, 10 carry no data
  SEL_ITEM_HEADER = 7,
  SEL_ITEM_FRAME = 8,
  SEL_ITEM_TITLES = 9,  // the fixed titles of the sheet
  SEL_ITEM_TITLE_LINES = 10,
  SEL_ITEM_CONTROL_TEXT = 11,
};

struct SelectionItem {
  SelectionItem *next;
  int16_t first_row;  // cell kinds; 0..0x7fff in a whole-column range
  int16_t last_row;
  int16_t first_column;  // 0..0x7fff in a whole-row range
  int16_t last_column;
  int16_t kind;      // SEL_ITEM_*
  void *object;      // object kinds: the drawing object (or a control's host)
  int16_t sub_kind;  // object parts: 1 to 8
  int16_t part_index;
  void *item_link;  // objects: the on-screen item of the scrolling pane, or null
};

// What a worksheet window keeps of its selection.
struct SheetSelection {
  SelectionItem head;         // the list's first item
  SelectionItem *current;     // one item of the list
  int32_t pointer_box[4];     // {top, left, bottom, right}, pixels
  int16_t pointer_box_drawn;  // 0 or 1
  int16_t rows_scrolled;      // set by the pixel-copying scroll,
  int16_t columns_scrolled;   // cleared by the next paint
  // A selection kept aside while a command works (the painter shows it
  // instead of the live one).
  int16_t saved;             // the selection-saved flag
  SelectionItem saved_head;  // kind 0: none
  int16_t saved_pointer[2];  // row, column
};

// The list's last item.
SelectionItem *sel_list_last(SelectionItem *head);
// Copies `item` into an empty head or a new node at the end; 0 when the
// node cannot be allocated.
int sel_list_add(SelectionItem *head, const SelectionItem *item);
// Whether the item's rows and columns hold the cell.
bool sel_item_holds(const SelectionItem *item, int row, int column);

#endif

// The selection of a worksheet window: a list of items in order, each a
// rectangle of cells or a drawing object. The list's first item is held
// inside the window (or a saved view); the items after it are blocks of
// their own.
#ifndef VORLA_SHEETWIN_SELECTION_H
#define VORLA_SHEETWIN_SELECTION_H

#include <cstdint>

struct WindowRecord;

enum : int16_t { SEL_ITEM_CELLS = 1, SEL_ITEM_OBJECT = 3 };

struct SelectionItem {
  SelectionItem *next;
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  int16_t kind;  // SEL_ITEM_*
};

// The head of the worksheet window's selection list, or null.
SelectionItem *sheetwin_selection(WindowRecord *window);

#endif

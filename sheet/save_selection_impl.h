// What the files of saving the selection share: the counts of a
// selection's items and the text format's writer.
#ifndef VORLA_SHEET_SAVE_SELECTION_IMPL_H
#define VORLA_SHEET_SAVE_SELECTION_IMPL_H

#include "foundation/pstring.h"
#include "sheet/selection.h"

// The items of a worksheet window's selection by what they are.
struct SelectionCounts {
  int ranges;   // cell ranges
  int objects;  // drawing objects
  int texts;    // text objects: the text of a control's host
};

// Counts the items of the list (objects parts not counted).
SelectionCounts save_selection_count(const SelectionItem *list);
// Whether the item is a text object (a control host's text).
bool save_selection_is_text(const SelectionItem *item);
// The selection text of the wrapped-EPS format: the numbers of the
// selected objects, ";", and the texts of the cell ranges (relative,
// without a sheet part, in the current document's reference style), each
// list comma-separated ("3,5;A1..B2"). A new text the caller frees, or
// null (error 21).
char *save_selection_describe(const SelectionItem *list);
// Whether a text save of these items goes ahead: objects alone cannot be
// saved as text (error 1411); objects beside cells or text are left out
// once the user agrees.
bool save_selection_text_wanted(const SelectionCounts &counts);
// Writes the cells of the hidden copy, or the selected text of the first
// text object of `list`, to `name` as text. 1 written, 0 failed (the
// file is not deleted).
int save_selection_write_text(const LenString *name, const SelectionItem *list);

#endif

// Cut, copy and paste of a worksheet window's cells and objects, and the
// copy engine behind them: hidden documents holding a copy of a selection.
#ifndef VORLA_SHEET_CLIPBOARD_H
#define VORLA_SHEET_CLIPBOARD_H

#include <cstdint>

#include "foundation/pstring.h"

struct SelectionItem;
struct WorksheetDocument;

// Builds a hidden document named `name` holding the front worksheet
// window's selection and stores it in `*store` (a document there before is
// freed); `selection` receives what was copied. 1, or 0 with `*store`
// null.
int16_t clipboard_copy_selection(WorksheetDocument **store, SelectionItem *selection,
                                 const LenString *name);

// The document the last cut erased its cells from; null after a copy,
// taken over by the undo record and cleared by every paste.
extern WorksheetDocument *clipboard_cut_source;
// The type of the last paste from the clipboard document (for its redo).
extern int16_t clipboard_last_paste_type;

// The clipboard statement in a worksheet window: sub-command 0 cut, 1
// copy, 2 paste (the next byte the paste type). 1 done, 0 failed.
int clipboard_command(const uint8_t *block);
// Pastes with `type` (0 to 10; 8 acts as 0, 7 does nothing).
int16_t clipboard_paste(int type);
// Pastes the cells and objects `list` names in `source` into the front
// window's selection; `cut_source` is the document a cut erased them from,
// or null.
int16_t clipboard_paste_into_selection(WorksheetDocument *source, SelectionItem *list,
                                       WorksheetDocument *cut_source);

#endif

// The clipboard's copy engine: hidden documents holding a copy of a
// worksheet window's selection.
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

#endif

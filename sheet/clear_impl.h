// What erasing, clearing and the undo of a clear share.
#ifndef VORLA_SHEET_CLEAR_IMPL_H
#define VORLA_SHEET_CLEAR_IMPL_H

#include <cstdint>

struct WorksheetDocument;

// The listener change kind of an erase, and the repaint options of the
// second pass over a selection whose cells had display marks.
enum : uint16_t { CLEAR_NOTIFY_ERASED = 2, CLEAR_REPAINT_MARKS = 533 };

// Tells the add-ins of a change of a formula cell whose formula asks for
// it; nothing for other cells.
void clear_notify_addins(WorksheetDocument *document, uint8_t state, uint16_t formula, int sheet,
                         int row, int column);

#endif

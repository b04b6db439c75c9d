// The selection statement's text selections: the whole text or the kept
// selection of a script editor, the caret of a dialog's focused text and
// the whole text of a worksheet's focused control.
#ifndef VORLA_SHEETWIN_SELECT_TEXT_H
#define VORLA_SHEETWIN_SELECT_TEXT_H

#include <cstdint>

// Selects text for selection type `type` (0 everything, 7 the kept
// selection) when the front window (of kind `active_kind`) takes it:
// the statement's result, or -1 when the cells and objects take the type.
// Without a worksheet window any other type is error 13 (result 0).
int select_text_target(uint8_t type, int active_kind);

#endif

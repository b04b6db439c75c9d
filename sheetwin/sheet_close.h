// Closing a worksheet window, with the question whether to save first.
#ifndef VORLA_SHEETWIN_SHEET_CLOSE_H
#define VORLA_SHEETWIN_SHEET_CLOSE_H

struct WindowRecord;

// Closes a worksheet window, asking first whether to save unless
// `without_question` or another window shows the document (its
// script-editor windows close first). 1 when closed or the user
// cancelled, 0 when a save or an event refused.
int sheetwin_close(WindowRecord *window, int without_question);

#endif

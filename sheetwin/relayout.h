// Laying a worksheet window out again.
#ifndef VORLA_SHEETWIN_RELAYOUT_H
#define VORLA_SHEETWIN_RELAYOUT_H

struct WindowRecord;

// Recomputes the (live worksheet) window's whole layout from its saved
// layout values, marks its sheet's layout as changed and, when it is shown,
// repaints it and updates its scroll bars.
void sheetwin_relayout_full(WindowRecord *window);

#endif

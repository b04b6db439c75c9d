// A newly opened worksheet window takes its view from its document.
#ifndef VORLA_SHEETWIN_INIT_VIEW_H
#define VORLA_SHEETWIN_INIT_VIEW_H

struct WindowRecord;

// The window (whose view was taken from the document when it was opened)
// shows the document's current sheet with its page breaks and layout; the
// entry line shows the current cell.
void sheetwin_init_view(WindowRecord *window);

#endif

// Script-editor windows as the worksheet model asks about them.
#ifndef VORLA_SCRIPT_SCRIPT_WINDOW_H
#define VORLA_SCRIPT_SCRIPT_WINDOW_H

struct WindowRecord;
struct WorksheetDocument;

// The document whose script the editor window shows, or null.
WorksheetDocument *scriptwin_document(WindowRecord *window);
// Whether the window's text changed; with `set` 0 the mark is cleared.
int scriptwin_modified(WindowRecord *window, int set);

#endif

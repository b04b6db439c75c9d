#include "script/script_window.h"

// Script-editor windows do not exist yet; none is ever handed here.
WorksheetDocument *scriptwin_document(WindowRecord *) { return nullptr; }
int scriptwin_modified(WindowRecord *, int) { return 0; }

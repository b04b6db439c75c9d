// Least forms until the document-type table is built: no entries.
#include "script/doctype.h"

int doctype_count() { return 0; }

DocTypeEntry *doctype_at(int) { return nullptr; }

DocTypeEntry *doctype_entry(int) { return nullptr; }

int doctype_of_window(const WindowRecord *, const LenString *) { return -32768; }

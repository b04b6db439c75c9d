// The link table (other documents that formulas name) and the external
// tables (scripts and their globals and procedures that formulas call) of
// a document.
#ifndef VORLA_SHEET_LINKS_H
#define VORLA_SHEET_LINKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Kinds of an external-name entry (byte 0 of its descriptor).
enum { EXTERNAL_GLOBAL = 0, EXTERNAL_PROCEDURE = 1 };

// The link index set by the last successful doc_find_or_add_link.
extern int doc_current_link;
// The external-name index set by the last successful
// doc_register_external_function.
extern int doc_current_external;

// Links

// Finds the link named `name` (case ignored, or its recorded path exactly)
// in the document's link table, or adds one bound to the open document of
// that name; sets doc_current_link. 0 when the table is full (256 links)
// or memory is short (error 21 posted), or `document` is null.
int doc_find_or_add_link(WorksheetDocument *document, const LenString *name);

// External names

// Finds or adds `script` in the module table and the entry `descriptor`
// (a LenString: kind byte, for procedures count and flags bytes, then the
// name) of that module in the external-name table; sets
// doc_current_external. Entries match by module, kind and name (case
// ignored); a procedure's count byte 0xFF matches any count. 0 when either
// table is full or memory is short (error 21 posted), or no document.
int doc_register_external_function(WorksheetDocument *document, const LenString *script,
                                   const LenString *descriptor);
// The descriptor of external-name entry `index` (kind, [count, flags],
// name), or null for a free or unknown entry.
const LenString *doc_external_descriptor(const WorksheetDocument *document, int index);

#endif

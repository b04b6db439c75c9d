// The argument count of a procedure entry in a document's external-name
// table, settled when a formula's call of it is compiled.
#ifndef VORLA_SHEET_EXTERNAL_COUNT_H
#define VORLA_SHEET_EXTERNAL_COUNT_H

struct WorksheetDocument;

// Registers the call of procedure entry `index` with `count` arguments
// again: an entry whose count is not known yet (0xFF, as a first mention
// registers it) takes the count in place; an entry with another count
// leaves it and the call goes to the entry of that procedure with `count`
// (found or added). Returns the index the call uses (`index` itself for an
// entry that is free or no procedure); -1 when the table is full or memory
// is short.
int doc_external_settle_count(WorksheetDocument *document, int index, int count);

#endif

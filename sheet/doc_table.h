// The table of documents made with the defaults of a new document: those
// still open, and the most recently closed ones in the entries the open
// ones do not need. A new document's address is checked against it, so
// that it differs from every open document's and from those of the
// documents closed last; a closed document's entry is reused, oldest
// closing first, so the table grows only with the documents open at once.
#ifndef VORLA_SHEET_DOC_TABLE_H
#define VORLA_SHEET_DOC_TABLE_H

struct WorksheetDocument;

// Room for one more open document: 1, or 0 with error 21 posted when the
// table cannot grow.
int doc_table_reserve();
// Enters a new document, in the room doc_table_reserve made.
void doc_table_add(WorksheetDocument *document);
// Whether `document` is the address of an entry, open or closed.
bool doc_table_holds(const WorksheetDocument *document);
// Marks the entry of a document being freed as closed, free for reuse.
void doc_table_close(const WorksheetDocument *document);

#endif

// New worksheet documents: the record bound to its file name, with the
// defaults of a new document, its sheets and its first page setup.
#ifndef VORLA_SHEET_NEW_DOCUMENT_H
#define VORLA_SHEET_NEW_DOCUMENT_H

#include "foundation/pstring.h"

struct WorksheetDocument;

// A new document named by `name` (its file name) with `sheet_count`
// sheets. With `full` it gets the defaults of a new document and, unless
// `no_page_setup`, a first page setup; without, only its name and sheets
// (the hidden copies). Documents made with `full` enter the document
// table (sheet/doc_table.h). Not put into the document list. Null
// (nothing left allocated; error 21 posted when memory is short or the
// table cannot grow) on failure.
WorksheetDocument *doc_new_worksheet(const LenString *name, int full, int attach_option,
                                     int no_page_setup, int sheet_count);
// A zero-filled document record, or null (error 21). With `full` its
// address differs from those the document table holds: every open
// document's and those of the documents closed last.
WorksheetDocument *doc_alloc_unique(int full);

#endif

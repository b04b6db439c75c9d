// An attribute clause on the document-level items of a worksheet
// window's selection: a cell range and the titles offer the document's
// line styles (the titles also the heading font), the header, the footer
// and the page frame their frame styles.
#ifndef VORLA_OBJECTS_DOCUMENT_FORMAT_H
#define VORLA_OBJECTS_DOCUMENT_FORMAT_H

#include <cstdint>

struct WorksheetDocument;

// Whether selection items of `kind` are document-level items.
bool is_document_format_item(int16_t kind);

// Applies the clause `block` (null: offers the records for reading, valid
// until the next call) to the records the item of `kind` has in
// `document`; `changed` is set when a record changed. 0 when the clause
// failed.
int apply_text_format_to_document_item(WorksheetDocument *document, int16_t kind,
                                       const uint8_t *block, bool *changed);

#endif

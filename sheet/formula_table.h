// The formula table of a document: the compiled code of every formula that
// its cells hold, by formula index, with the formula flags of each.
//
// The least the formula lister reads, kept beside the document record
// until the worksheet model carries the table in the record itself.
#ifndef VORLA_SHEET_FORMULA_TABLE_H
#define VORLA_SHEET_FORMULA_TABLE_H

#include <cstddef>
#include <cstdint>

struct WorksheetDocument;

// Access

// The code of formula `index` (ending with the end opcode 255) and its
// length in *length; null (and *length 0) for a free or unknown index or
// no document. The code stays owned by the table.
const uint8_t *doc_formula_code(const WorksheetDocument *document, int index, size_t *length);
// The formula flags stored with formula `index`; 0 when there is none.
uint16_t doc_formula_flags(const WorksheetDocument *document, int index);

// Edits

// Stores a copy of `length` bytes of code (at most 0xFFFF) with its
// formula flags as a new formula of the document. The new index, or -1
// (error 21 posted) when memory is short.
int doc_formula_add(WorksheetDocument *document, const uint8_t *code, size_t length,
                    uint16_t flags);
// Frees the document's formula table (the document itself stays).
void doc_formulas_free(const WorksheetDocument *document);

#endif

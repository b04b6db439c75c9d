// The range a defined name stands for, as dependency tracking, the name
// functions and the name list ask for it: the name's code is classed by
// its first token and resolved in the document it points into.
#ifndef VORLA_FORMULA_NAME_REFS_H
#define VORLA_FORMULA_NAME_REFS_H

#include <cstdint>

struct RefSpec;
struct WorksheetDocument;

// Resolves name `index` of `document`, whose code is `code`, into `out`
// (the name range of sheet/reference.h). A name whose code goes through a
// link resolves only when the link's document is open; a name of a linked
// document (a link name) only in that open document when the link keeps no
// shadow; a deleted reference never. `mark_links` is kept for the links'
// not-yet-used marks. 1 when the code resolves to a reference, else 0.
int scan_formula_refs(RefSpec *out, WorksheetDocument *document, const uint8_t *code, int index,
                      int mark_links);

#endif

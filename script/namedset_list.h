// Lists of document types held by document dialogs: a dialog shows while
// its list covers the current document type.
#ifndef VORLA_SCRIPT_NAMEDSET_LIST_H
#define VORLA_SCRIPT_NAMEDSET_LIST_H

#include <cstdint>

// Whether a list of document types covers the current type (an empty list
// covers every type; no current type is covered by no other list).
bool namedset_contains_current(const int16_t *ids, int count);
// Whether the types of a list share one parent kind: a non-empty list
// whose types all have the parent of its first (strict) or any non-empty
// list (not strict).
bool namedset_list_check(const int16_t *ids, int count, int strict);

#endif

// Lists of named-set ids held by document dialogs.
#ifndef VORLA_SCRIPT_NAMEDSET_LIST_H
#define VORLA_SCRIPT_NAMEDSET_LIST_H

#include <cstdint>

// The named set in force (0: the default set).
extern int16_t namedset_current;

// Whether a list of set ids contains the current set (an empty list
// means every set).
bool namedset_contains_current(const int16_t *ids, int count);
// Adds the sets numbered by the remaining argument values to the list (no
// duplicates; *ids owned, grown as needed). False on a value that is not
// a set number or when memory fails.
bool namedset_list_add(int16_t **ids, int16_t *count, const uint8_t **cursor);

#endif

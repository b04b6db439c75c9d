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

struct WindowRecord;

// Makes the named set of `window` (null: none) the current one; true when
// the current set changed.
bool namedset_follow_window(WindowRecord *window);
// Whether the sets of a list share one named-set entry: a non-empty list
// whose sets all have the parent of its first (strict) or of which one
// is known (not strict).
bool namedset_list_check(const int16_t *ids, int count, int strict);

#endif

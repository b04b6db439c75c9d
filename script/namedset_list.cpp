/*
 * Scans lists of document type ids, either for the current type or for a common parent.
 */
#include "script/namedset_list.h"

#include "script/doctype.h"
#include "script/namedset.h"

bool namedset_list_check(const int16_t *ids, int count, int strict) {
  if (count <= 0) return false;
  int first = 0;
  namedset_lookup(ids[0], &first, nullptr, nullptr, nullptr);
  for (int i = 1; i < count; i++) {
    // Starts at 0 for each id, so a lookup that stores nothing never inherits the previous id's
    // parent.
    int parent = 0;
    namedset_lookup(ids[i], &parent, nullptr, nullptr, nullptr);
    if (strict != 0 && parent != first) return false;
  }
  return true;
}

bool namedset_contains_current(const int16_t *ids, int count) {
  if (count == 0) return true;
  for (int i = 0; i < count; i++) {
    if (ids[i] == tool_sets.current_type) return true;
  }
  return false;
}

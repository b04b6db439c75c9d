// Least forms of the named sets' window side: windows carry no named set
// yet, so following a window keeps the current set.
#include "script/namedset.h"
#include "script/namedset_list.h"

bool namedset_follow_window(WindowRecord *) { return false; }

bool namedset_list_check(const int16_t *ids, int count, int strict) {
  if (count <= 0) return false;
  int first = 0;
  namedset_lookup(ids[0], &first, nullptr, nullptr, nullptr);
  for (int i = 1; i < count; i++) {
    int parent = 0;
    namedset_lookup(ids[i], &parent, nullptr, nullptr, nullptr);
    if (strict != 0 && parent != first) return false;
  }
  return true;
}

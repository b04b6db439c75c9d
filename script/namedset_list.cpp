#include "script/namedset_list.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/args.h"

int16_t namedset_current;

bool namedset_contains_current(const int16_t *ids, int count) {
  return count == 0 || std::find(ids, ids + count, namedset_current) != ids + count;
}

bool namedset_list_add(int16_t **ids, int16_t *count, const uint8_t **cursor) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  bool ok = true;
  while (ok && arg_iter_next(&it)) {
    int16_t id = 0;
    // Sets are numbered; names of sets are not known here yet.
    if (!arg_iter_int16(&it, &id)) {
      ok = false;
      break;
    }
    if (std::find(*ids, *ids + *count, id) != *ids + *count) continue;
    if (*count == INT16_MAX || !mem_resize(reinterpret_cast<void **>(ids), *count * sizeof(int16_t),
                                           (*count + 1) * sizeof(int16_t))) {
      ok = false;
      break;
    }
    (*ids)[(*count)++] = id;
  }
  arg_iter_end(&it);
  return ok;
}

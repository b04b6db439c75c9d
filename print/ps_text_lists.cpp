/*
 * Remembers, in two growing arrays searched without regard to case, which font names the current
 * page has defined, until ps_page_fonts_clear empties both.
 */
#include "print/ps_text_lists.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

using FaceName = LenString[PSTR_MAX_LEN + 2];

struct FaceList {
  FaceName *names;
  int count, capacity;
};

FaceList lists[2];

}  // namespace

bool ps_page_font_first_use(int list, const LenString *name) {
  FaceList &l = lists[list];
  for (int i = 0; i < l.count; i++)
    if (pstr_compare_nocase(l.names[i], name) == 0) return false;
  if (l.count == l.capacity) {
    // Room grows from 8 names to 16, 32 and so on; the capacity changes only once the resize has
    // succeeded.
    const int grown = l.capacity > 0 ? l.capacity * 2 : 8;
    if (!mem_resize(&l.names, sizeof(FaceName) * size_t(l.capacity),
                    sizeof(FaceName) * size_t(grown)))
      return false;
    l.capacity = grown;
  }
  std::memcpy(l.names[l.count++], name, name[0] + 1u);
  return true;
}

void ps_page_fonts_clear() {
  for (FaceList &l : lists) {
    mem_free_and_null(&l.names);
    l.count = l.capacity = 0;
  }
}

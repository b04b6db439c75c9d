// Find and replace and live formula references come later: until then
// nothing is found and no text box shows references, so no edit is
// refused for them.
#include "objects/text_find.h"

int text_find_replace(TextEditState *, const LenString *, const LenString *, int32_t,
                      const LenString *) {
  return 0;
}
int text_live_refs_on(TextEditState *) { return 0; }
int text_live_refs_off(TextEditState *) { return 0; }

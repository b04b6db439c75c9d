// Find and replace come later: until then nothing is found, and no text
// box shows live references, so no edit of one is refused for them.
#include "objects/text_find.h"

int text_find_replace(TextEditState *, const LenString *, const LenString *, int32_t,
                      const LenString *) {
  return 0;
}

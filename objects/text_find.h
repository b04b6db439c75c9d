// Find and replace in a text box, and the live formula references a text
// box may show in place of its "(=...)" parts.
#ifndef VORLA_OBJECTS_TEXT_FIND_H
#define VORLA_OBJECTS_TEXT_FIND_H

#include <cstdint>

#include "foundation/pstring.h"
#include "objects/text_edit.h"

// Finds `search` (count 0) or replaces at most `count` matches by
// `replacement`; `options` letters (A wrap, B backward, F forward, C case,
// W whole words) or null. 1 when a match was found.
int text_find_replace(TextEditState *text, const LenString *search, const LenString *replacement,
                      int32_t count, const LenString *options);

#endif

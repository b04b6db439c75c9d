// Find and replace in a text box, and live formula references shown as
// values inside its text.
#ifndef VORLA_OBJECTS_TEXT_FIND_H
#define VORLA_OBJECTS_TEXT_FIND_H

#include <cstdint>

#include "objects/text_edit.h"

// Finds `search` (count 0) or replaces up to `count` matches by
// `replacement`, with the option letters of `options` (may be null); 1
// when at least one match was found.
int text_find_replace(TextEditState *text, const LenString *search, const LenString *replacement,
                      int32_t count, const LenString *options);
// 0 when the `count` characters of a and b are equal after upper-case
// conversion, else the number of characters not yet compared.
int text_compare_nocase(const char *a, const char *b, int32_t count);
// Shows the live references as values (flag TEXTF_LIVE_VALUES); 1 done.
int text_live_refs_on(TextEditState *text);
// Re-evaluates the references of a text showing them (change kind 0)
// at row 0, column 0 of `sheet`, replacing each one's text when its value's
// text differs; *changed (when given) tells whether any did. 1.
int text_live_refs_refresh(TextEditState *text, int16_t *changed, int sheet, int change_kind,
                           int force);
// Puts the formula texts back; 1 done.
int text_live_refs_off(TextEditState *text);
// Lets the recalculation refresh and register the live references of
// sheet text boxes (start-up).
void text_live_refs_install();

#endif

// The one way a text from outside (a file, a document, a user) goes into
// script text: as a string literal, never pasted. Script texts are written
// in double quotes with every double quote inside doubled, so the text
// can hold no statement separator, operator or second statement.
#ifndef VORLA_FOUNDATION_SCRIPT_QUOTE_H
#define VORLA_FOUNDATION_SCRIPT_QUOTE_H

#include <cstddef>

#include "foundation/pstring.h"

// Writes `text` as a script string literal into `out` (a LenString buffer
// of 256 bytes, with a NUL after the literal when it has room). 1 on
// success; 0 when the literal would pass 255 characters (`out` is then
// the empty string): a cut literal would change what the script does.
int script_quote_pstr(const LenString *text, LenString *out);

// The same for a NUL-terminated text into a C buffer of `size` bytes
// (the literal and its NUL). 1 on success, 0 when it does not fit (`out`
// is then the empty string).
int script_quote_cstr(const char *text, char *out, size_t size);

#endif

// New heap copies of C strings as length-prefixed strings.
#ifndef VORLA_FOUNDATION_PSTRING_FROM_C_H
#define VORLA_FOUNDATION_PSTRING_FROM_C_H

#include "foundation/pstring.h"

// New copies (allocated length + 2: the characters clipped at 255 and a
// NUL) of a C string and of the part of a path after its last "/"; null
// when out of memory.
LenString *pstr_dup_from_c(const char *text);
LenString *pstr_dup_base_name(const char *path);

#endif

// Reading locale object files (.lco): the header, the section markers and
// the character section.
#ifndef VORLA_LOCALE_LCO_H
#define VORLA_LOCALE_LCO_H

#include <cstdint>
#include <cstdio>

#include "locale/context.h"

// Reads the header lines and the code-set line into `codeset` (room for
// GL_CODESET_NAME_BYTES + 1 bytes). Returns 1 when good; 0 with 11 (file
// type) or 51 (compiler version) in `*error`.
int gl_read_lco_header(FILE *stream, char *codeset, int32_t *error);

// Reads lines of at most `piece` - 1 characters until one is exactly
// `marker` followed by a newline; the section's body follows. Returns 1 when
// found, 0 at the end of the file.
int gl_find_section_marker(FILE *stream, const char *marker, int32_t piece);

// Reads the LC_CTYPE body into a context whose class and case tries are the
// empty ones gl_reset_category makes: class trie, class names, case trie,
// case table, case expansion factor. Returns 0, or the failure (21 or 3,
// also stored in the context's error word).
int gl_read_ctype_section(FILE *stream, LocaleContext *ctx);

// Builds the single-byte tables (upper, lower, class) or, for a multibyte
// code set, leaves them; puts the matching multibyte-to-wide routines in the
// context's two conversion slots and installs the collation routines.
// Returns 1, or -1 with error 3 when memory runs out.
int gl_setup_ctype_tables(LocaleContext *ctx);

#endif

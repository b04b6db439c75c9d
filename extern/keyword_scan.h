// Scanning keyword files held whole in memory: lines led by keywords
// (message texts, matched after the text is upper-cased outside quotes),
// quoted values, blanks and '#' comments. Positions point into the
// caller's NUL-terminated text; the caller's line counter only grows.
#ifndef VORLA_EXTERN_KEYWORD_SCAN_H
#define VORLA_EXTERN_KEYWORD_SCAN_H

#include <cstdint>

#include "foundation/pstring.h"

// Skips blanks (tab, space, CR, LF, '"' and '#' comments), counting line
// ends; the first other byte, or the end of the text.
char *scan_config_blanks(char *position, int32_t *lines);
// The first CR, LF or NUL at or after the position; the LF of a CR LF.
char *skip_to_line_end(char *position);
// At a '#', the end of its line; counts the line end found there.
char *count_line_end(char *position, int32_t *lines);
// 1 when the keyword starts at the position: bytes equal, a run of spaces
// in the keyword matching a run in the text. The text may go on after it.
int match_config_keyword(const char *position, const char *keyword);
// Upper-cases the text from the position in place, tabs becoming spaces,
// leaving what stands between double quotes as it is.
void upcase_outside_quotes(char *position);
// From a keyword: past '=' to the opening quote, then the value (at most
// 254 bytes, no line end) into `value`. The position after the closing
// quote (the quote itself when it ends the text), or null on failure.
char *scan_quoted_value(char *position, int32_t *lines, LenString *value);

#endif

// MATCHES and LIKE on the client side: a byte matcher over counted byte
// strings and a wide-character matcher over NUL-terminated wide strings of
// the client locale, with a front end for multibyte texts. The wildcards
// and the escape are arguments ('*' '?' for MATCHES, '%' '_' for LIKE);
// bracket classes exist only when many is '*'; the end of the text behaves
// like trailing blanks. Matching backtracks to the last many-wildcard
// only, so time stays near linear in the text.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_MATCH_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_MATCH_H

#include <cstdint>

struct LocaleContext;

enum { SQLVAL_ERR_BAD_ESCAPE = -1278 };

struct ValueContext;

// The character after an escape: 1 when it is taken as a literal (a proper
// escape, or an improper one that sets the warning flag), 0 when strict
// mode refuses it (the status becomes -1278).
int sqlval_match_escape_allowed(ValueContext *context, uint32_t c, uint32_t escape, uint32_t many,
                                uint32_t one);

// 1 match, 0 no match, -1 when a text does not convert; the escape is '\'.
int sqlval_match_mbs(const char *text, const char *pattern, uint32_t many, uint32_t one);
// The same in the given locale (null: every byte is a character).
int sqlval_match_mbs_in(LocaleContext *locale, const char *text, const char *pattern, uint32_t many,
                        uint32_t one);
// 1 match, 0 no match, 2 when the value context is missing.
int sqlval_match_wide(const uint32_t *text, const uint32_t *pattern, uint32_t many, uint32_t one,
                      uint32_t escape);
// 1 or 0 (0 when the value context is missing).
int sqlval_match_bytes(const char *text, int text_length, const char *pattern, int pattern_length,
                       int many, int one, int escape);

#endif

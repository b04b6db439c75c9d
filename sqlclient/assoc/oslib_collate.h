// The SQL client's helpers that follow a locale: trimming, case mapping
// and stepping by characters of the client locale, and collation by a
// locale object or by the client's C-library locale.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_COLLATE_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_COLLATE_H

#include <cstdint>

struct LocaleContext;

enum {
  CLI_COLLATE_NO_MEMORY = -23102,  // the locale reported an illegal character
  CLI_COLLATE_FAILED = -202,
  CLI_COLLATE_NO_BUFFER = -1211,
};

// n without trailing blank characters of the client locale; plain blanks
// without a client locale.
int cli_rtrim_len_locale(const char *p, int n);
// The text after the last '/', stepping whole characters.
const char *cli_basename(const char *path);
// Case mapping in place through the client locale; nothing for a null
// text or without a client locale. The buffer must hold the result.
void cli_downshift(char *s);
void cli_upshift(char *s);
// As above; -1 with cli_errno -7 for a null text, else 0.
int cli_downshift_checked(char *s);
int cli_upshift_checked(char *s);
// 1 when lo <= c <= hi in the client locale's order of wide characters.
int cli_char_in_range(uint32_t c, uint32_t lo, uint32_t hi);

// The order of two blank-padded fields in `locale`; on a collation error
// *err is set and the result is 0.
int cli_collate_compare(LocaleContext *locale, const char *a, int alen, const char *b, int blen,
                        int *err);
// The client's C-library collation of two fields without trailing blanks.
int cli_strcoll_padded(const char *a, const char *b, int n, int *err);
int cli_strcoll_fields(const char *a, int alen, const char *b, int blen, int *err);

#endif

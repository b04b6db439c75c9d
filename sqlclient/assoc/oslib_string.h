// The SQL client's string and byte helpers. Their conventions differ from
// the C library's and callers rely on them: the source comes before the
// destination, comparisons answer exactly -1, 0 or 1 with bytes compared
// unsigned, and the length comes before the fill value.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_STRING_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_STRING_H

#include <cstddef>

// Copies and lengths
void cli_strcpy(const char *src, char *dst);
void cli_strcat(const char *src, char *dst);
int cli_strlen(const char *s);
int cli_strnlen(const char *s, int n);
// First position of `c` (compared as a signed char), or null.
char *cli_strchr(const char *s, int c);
// A new copy of `s` (none for none), or null with cli_errno -2.
char *cli_text_copy(const char *s);

// Comparisons
int cli_strcmp(const char *a, const char *b);
int cli_strcmp_nocase(const char *a, const char *b);
// 0 when the first words (ended by a blank or the NUL, at most n bytes)
// are equal, else -1; two null texts are equal, one null text is not.
int cli_strncmp_blank(const char *a, const char *b, int n);
// Compares two blank-padded fields: a longer field's tail of blanks is
// equal; its first other byte makes it greater from 32 up, smaller below.
int cli_compare_padded(const char *a, int alen, const char *b, int blen);
int cli_memcmp(const void *a, const void *b, int n);

// Blanks and padding
int cli_rtrim_len(const char *p, int n);
// Writes a NUL after the last non-blank; n < 0 takes the text's length.
int cli_rtrim_inplace(char *s, int n);
void cli_copy_rtrim(const char *src, int n, char *dst);
// n bytes of s padded with blanks, no NUL; a null s gives n blanks.
void cli_pad_copy(const char *s, char *buf, int n);
// n bytes of s padded with NULs, as fixed name fields hold a name: no NUL
// when the name fills the field.
void cli_field_copy(const char *s, char *field, int n);
int cli_all_bytes_are(const void *p, int n, int c);

// Byte moves
// Copies n bytes; overlapping ranges end as a copy through a temporary
// buffer would leave them.
void cli_memmove(const void *src, void *dst, int n);
void cli_copy_bytes(const void *src, void *dst, int n);
void cli_memset(void *buf, int n, int c);

// Case through the client's own tables
int cli_tolower_char(int c);
int cli_toupper_char(int c);

#endif

// Length-prefixed strings, the string of the system: byte 0 is the length
// L (0 to 255), bytes 1..L the characters in the internal character set.
// No terminator belongs to the value, but many producers put a NUL at byte
// L+1 so the text also serves as a C string. A buffer for any LenString is
// 256 bytes (`LenString buf[256]`); with the trailing NUL, 257.
//
// Case-insensitive operations always map through UpperCaseTable
// (chartables.h), never through the C library's case functions.
// Comparison results are differences of mapped bytes or of lengths: only
// their sign means anything.
#ifndef VORLA_FOUNDATION_PSTRING_H
#define VORLA_FOUNDATION_PSTRING_H

#include <cstdint>

typedef unsigned char LenString;

// Longest text a LenString holds.
constexpr int PSTR_MAX_LEN = 255;

// The shared static string buffer: the destination of conversions and
// message lookups that are given none. Every such call overwrites the
// previous result; copy it before the next call that may use the buffer.
// One byte beyond the 256 so a full string still has room for its NUL.
extern unsigned char pstr_static_buffer[PSTR_MAX_LEN + 2];

// Conversions

// Copies at most 255 characters of the C string into `dst` (the static
// buffer when null) as a LenString, no terminator added. Null source: null.
LenString *c_to_pstr(const char *src, LenString *dst);
// Copies the characters and a NUL into `dst` (the static buffer when null),
// which needs length + 1 bytes. Null source: null.
char *pstr_to_c(const LenString *src, char *dst);
// Turns the C string in `buf` into a LenString in place (characters move
// up by one); longer than 255 keeps the first 255. Null buffer: null.
LenString *pstr_from_c_inplace(char *buf);
// Turns the LenString in `buf` into a C string in place (characters move
// down by one, a NUL follows them). Returns `buf` as the C string.
char *pstr_to_c_inplace(LenString *buf);
// Copies the characters and a NUL into the caller's buffer; a null source
// gives the empty string. Returns `dst`.
char *pstr_to_c_buf(const LenString *src, char *dst);
// Copies the C string into the caller's LenString buffer without clipping:
// the caller passes at most 255 characters. Null source: length 0.
// Returns `dst`.
LenString *c_to_pstr_buf(const char *src, LenString *dst);

// Comparison (negative, 0, positive)

// Byte by byte over the shorter length; a prefix sorts first.
int pstr_compare(const LenString *a, const LenString *b);
// As pstr_compare on bytes mapped through UpperCaseTable.
int pstr_compare_nocase(const LenString *a, const LenString *b);
// As pstr_compare_nocase on the first min(n, length) characters of each.
int pstr_compare_nocase_n(const LenString *a, const LenString *b, int n);
// C strings: the first position where the mapped bytes differ, or either
// string ends, decides.
int str_compare_nocase(const char *a, const char *b);
// As str_compare_nocase over at most n characters.
int str_compare_nocase_n(const char *a, const char *b, int n);
// Second entry points with exactly the contracts of the two above.
int str_casecmp(const char *a, const char *b);
int str_ncasecmp(const char *a, const char *b, int n);

// Search

// 1-based position of the first occurrence of `needle` in `hay`, 0 when
// absent or when the needle is empty.
int pstr_find(const LenString *hay, const LenString *needle);
// As pstr_find, comparing through UpperCaseTable.
int pstr_find_nocase(const LenString *hay, const LenString *needle);
// The first occurrence of byte `c` among the characters of `s`, or null.
const unsigned char *pstr_find_char(const LenString *s, int c);
// The first occurrence of `c` in the C string (never its NUL), or null.
const char *str_find_char(const char *s, int c);
// The last occurrence of `c` in the C string, or null.
const char *str_find_last_char(const char *s, int c);
// `forward` non-zero: the first occurrence of `pattern` in `s`; zero: the
// last one. A pattern longer than `s`, or a null argument, gives null.
const char *str_find_substring(const char *s, const char *pattern, int forward);

// Non-const forms of the searches, for callers that edit what they found.
inline unsigned char *pstr_find_char(LenString *s, int c) {
  return const_cast<unsigned char *>(pstr_find_char(static_cast<const LenString *>(s), c));
}
inline char *str_find_char(char *s, int c) {
  return const_cast<char *>(str_find_char(static_cast<const char *>(s), c));
}
inline char *str_find_last_char(char *s, int c) {
  return const_cast<char *>(str_find_last_char(static_cast<const char *>(s), c));
}
inline char *str_find_substring(char *s, const char *pattern, int forward) {
  return const_cast<char *>(str_find_substring(static_cast<const char *>(s), pattern, forward));
}

// Building and copying (every one clips silently at 255 characters)

// Appends as much of `src` as fits; returns the number appended.
int pstr_append(LenString *dst, const LenString *src);
// Appends at most n characters of `src`; returns the number appended.
int pstr_append_n(LenString *dst, const LenString *src, int n);
// Sets `dst` to the first min(n, length) characters of `src`; returns
// that count.
int pstr_copy_n(LenString *dst, const LenString *src, int n);
// `dst` becomes `count` copies of `src` (empty for count <= 0). `dst` and
// `src` must not overlap. Returns `dst`.
LenString *pstr_repeat(LenString *dst, const LenString *src, int count);
// Inserts `c` as character `pos` (1-based); the rest moves up by one. The
// caller ensures the length is below 255 and 1 <= pos <= length + 1.
void pstr_insert_char(LenString *s, int pos, int c);
// A new heap block holding a copy of `s` (length byte and characters, no
// terminator); the caller owns it. Null with error 21 posted on failure.
LenString *pstr_dup(const LenString *s);
// As pstr_dup, of the first min(n, length) characters.
LenString *pstr_dup_prefix(const LenString *s, int n);
// Stores a copy of `src` in the string field `*field`, reusing its block
// when the block's length byte is at least the new length and at most 7
// more. 1 on success; 0 on allocation failure (error 21 posted, the field
// keeps its old value). A null source frees the field (no string).
int pstr_assign(LenString **field, const LenString *src);

// Case (in place; each returns its argument)

LenString *pstr_to_upper(LenString *s);
LenString *pstr_to_lower(LenString *s);
// First letter of every word upper-case, the rest lower-case. Words end at
// blanks, '-', '"' and the word-boundary pairs of the character-set file;
// the letter after a leading apostrophe is the one capitalised.
LenString *pstr_capitalize_words(LenString *s);

// Text helpers

// Turns LF and CR LF into CR in the first n bytes of `buf`, in place;
// returns the new length and writes a NUL after the text when it became
// shorter. A NUL among the n bytes stops it with result -1.
long text_newlines_to_cr(char *buf, long n);
// The truncation mark: non-zero when a text was cut at the line limit
// (the text layout sets it to the length kept, the line-end conversion of
// loaded text to the line count reached); 0 when nothing was cut.
// Whoever may cut clears it first.
extern int32_t text_truncation_mark;
// As text_newlines_to_cr, but stops right after the line end that makes
// the line count reach `max_lines` and then sets text_truncation_mark to
// that count; the mark is cleared at entry.
long text_newlines_to_cr_limited(char *buf, long n, long max_lines);
// From the cursor, counts '{' up and '}' down; when the count returns to 0
// at a '}' the cursor moves just past it and the result is 0. When the
// text ends first the cursor stays and the result is the count still open.
int text_skip_brace_group(const char **cursor);
inline int text_skip_brace_group(char **cursor) {
  return text_skip_brace_group(const_cast<const char **>(cursor));
}
// Formats `value` into `dst` with the general number format (code 15).
// Returns `dst`.
LenString *real_to_pstr(LenString *dst, double value);

#endif

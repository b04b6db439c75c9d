// DATE text: the DBDATE setting as a date mask, date masks as locale
// formats, and DATE values written and read under the date settings or a
// mask, with month names and era years through the locale library.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DATE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DATE_H

#include <cstddef>
#include <cstdint>

// Settings
// Loads the date settings into the value context unless loaded: DBDATE,
// else GL_DATE as a format, else the locale's own date format (the English
// "%m/%d/%iY" for en_us locales and locales without one).
int sqlval_date_settings_load();
// The settings' format; the field order and era kind only when DBDATE gave
// them. 0, or -1212 when the settings are not loaded.
int sqlval_date_settings_get(const char **format, int32_t order[3], int32_t *era_kind);
// DBDATE (or "MDY4/") as a mask such as mm/dd/yyyy into `out` (16 bytes).
// 0, or -1212 when DBDATE is not one of D, M, Y with 2 or 4 after the Y.
int sqlval_dbdate_to_mask(char *out, size_t size);
// Reads a DBDATE text: its format (at most 17 characters) into `format`,
// the field order (1 day, 2 month, 3 year) and the era kind (0 none, 1 to
// 3). 0, or -1212 for a text that is not a DBDATE setting.
int sqlval_dbdate_parse(const char *text, char *format, size_t size, int32_t order[3],
                        int32_t *era_kind);
// The DBDATE mask, computed once.
int sqlval_dbdate_mask(const char **mask);
// The separator DBDATE's fifth character stands for; '\0' for none.
char sqlval_dbdate_separator(char c);
// A DBDATE-style text (such as "MDY4/") from the C library's date format
// into `out` (6 bytes); 0, or -1 when that format is not day, month, year.
int sqlval_locale_date_order(char *out);

// Masks
// Translates `mask` into a locale-library format (`*format`, owned by the
// caller: free it with mem_free_and_null), its era flag and its field
// order (1 day, 2 month, 3 year). With `check`, a mask lacking a day, a
// month or a year is -1212.
int sqlval_mask_to_format(const char *mask, char **format, int32_t *era_flag, int32_t order[3],
                          int check);

// Writing: texts that do not fit `size` bytes (the terminator's included)
// give -1273. A NULL DATE writes the empty text.
int sqlval_date_to_text(int32_t day, char *out, size_t size);
int sqlval_date_to_text_mask(int32_t day, const char *mask, char *out, size_t size);
int sqlval_format_date(int32_t day, const char *format, char *out, size_t size);

// Reading: the output is NULL on any error and for an empty text.
int sqlval_text_to_date(const char *text, int32_t *day);
int sqlval_text_to_date_mask(const char *mask, const char *text, int32_t *day);
int sqlval_parse_date_format(int32_t *day, const char *format, const char *text);

// 0 with the first byte offset of `part` in `text`, else -1.
int sqlval_mbs_find(const char *text, const char *part, size_t *position);

#endif

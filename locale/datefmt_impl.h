// What the date formatter's files share: the engine's state and the
// writers of numbers, names and alternative digits.
#ifndef VORLA_LOCALE_DATEFMT_IMPL_H
#define VORLA_LOCALE_DATEFMT_IMPL_H

#include <cstdint>

#include "locale/datefmt.h"
#include "locale/numspec.h"
#include "locale/wide_out.h"

enum { DATEFMT_MAX_DEPTH = 8 };  // sub-formats within sub-formats

struct DateFmtState {
  GlWideOut out;
  const DateTimeRecord *record;  // in the locale's calendar
  int32_t *chars;                // measuring when either counter is set
  int32_t *bytes;
  int32_t depth;
};

inline bool datefmt_measuring(const DateFmtState *s) { return s->chars || s->bytes; }

bool datefmt_fail(DateFmtState *s, int32_t error);
// Adds `chars` characters of `bytes_each` bytes to the counters.
void datefmt_count(DateFmtState *s, int32_t chars, int32_t bytes_each);
// Runs `format` (may be null: nothing) at the current place.
bool datefmt_run(DateFmtState *s, const GlWchar *format);

// A number in ASCII digits: at least `precision` digits (the spec's, else
// `default_precision`), padded to the width. Measuring counts `largest`.
bool datefmt_number(DateFmtState *s, int32_t value, const GlConvSpec &spec,
                    int32_t default_precision, int32_t largest);
// A name of `kind` (gl_locale_info_list's kinds) cut to the precision in
// display columns and padded to the width.
bool datefmt_name(DateFmtState *s, const GlWchar *name, int32_t kind, const GlConvSpec &spec);
// A number in the locale's alternative digits.
bool datefmt_alt_number(DateFmtState *s, int32_t value, const GlConvSpec &spec,
                        int32_t default_precision);

// The era that holds the record's date: its index, or -1 with error 9 (or
// the date field's error).
int32_t datefmt_find_era(LocaleContext *ctx, const DateTimeRecord *record);
// The era year of the record's date in `era`.
int32_t datefmt_era_year(const EraRecord *era, const DateTimeRecord *record);
// Whether `era` holds the date (year as written, month 1 to 12).
bool datefmt_era_holds(const EraRecord *era, int32_t year, int32_t month, int32_t day);

// The era year of the record's date, its fields checked first.
bool datefmt_record_era_year(DateFmtState *s, int32_t *year);

// The conversions with the "E" modifier, and the fraction (%F, %iF).
bool datefmt_era_form(DateFmtState *s, GlWchar conversion, const GlConvSpec &spec);
bool datefmt_fraction(DateFmtState *s, GlConvSpec spec, const GlWchar **p, bool dot);

#endif

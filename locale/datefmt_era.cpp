// Eras in date formatting: which era holds a date, its era year, and the
// "E" conversions.
#include "locale/datefmt_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Orders two dates by year, then month, then day, and gives -1, 0 or 1. Callers multiply the
// result by an era's direction, so one test serves eras that count forward and eras that count
// backward.
int32_t compare(int32_t y1, int32_t m1, int32_t d1, int32_t y2, int32_t m2, int32_t d2) {
  if (y1 != y2) return y1 < y2 ? -1 : 1;
  if (m1 != m2) return m1 < m2 ? -1 : 1;
  if (d1 != d2) return d1 < d2 ? -1 : 1;
  return 0;
}

// Returns 0 for a usable date, else the number of the first bad field. The month limit is the
// calendar's own month count, while the day is held only to 1 to 99, not to the length of its
// month.
int32_t check_date(const DateTimeRecord *r, int32_t months) {
  if (r->year + 1900 < 0 || r->year + 1900 > 9999) return GL_ERR_YEAR;
  if (r->month < 0 || r->month >= months) return GL_ERR_MONTH;
  if (r->day < 1 || r->day > 99) return GL_ERR_DAY;
  return 0;
}

const EraRecord *era_of(DateFmtState *s) {
  const int32_t error = check_date(s->record, s->out.ctx->time.mon_count);
  if (error) {
    datefmt_fail(s, error);
    return nullptr;
  }
  const int32_t index = datefmt_find_era(s->out.ctx, s->record);
  return index < 0 ? nullptr : s->out.ctx->time.era_records[index];
}

bool put_era_name(DateFmtState *s, int32_t kind, const GlConvSpec &spec) {
  // Measuring needs no date: datefmt_name takes the longest name of the kind and ignores the null
  // name.
  if (datefmt_measuring(s)) return datefmt_name(s, nullptr, kind, spec);
  const EraRecord *era = era_of(s);
  if (!era) return false;
  const char *text = kind == GL_LIST_ERA ? era->name : era->short_name;
  // An era without a name writes nothing and succeeds, and the width is not padded either.
  if (!text || !text[0]) return true;
  GlWchar local[64];
  // Era names are kept only as multibyte text, so they are widened here. The result may be `local`
  // or another buffer, hence the comparison before gl_free.
  GlWchar *wide = wide_out_widen_in(s->out.ctx, text, local, 64);
  if (!wide) return false;
  const bool ok = datefmt_name(s, wide, kind, spec);
  if (wide != local) gl_free(wide);
  return ok;
}

// %EY measured: the largest over every era's year format.
bool measure_year_formats(DateFmtState *s) {
  int32_t most_chars = 0;
  int32_t most_bytes = 0;
  const TimeInfo &t = s->out.ctx->time;
  // A date falls under one era's format, so the formats are alternatives: the largest total is
  // added, not the sum. Characters and bytes are maximised apart and may come from different eras.
  for (int32_t i = 0; i < t.era_count; i++) {
    int32_t chars = 0;
    int32_t bytes = 0;
    // The copy gets counters of its own, so one era's total does not run into the next or into the
    // caller's. It also carries the current depth along.
    DateFmtState each = *s;
    each.chars = &chars;
    each.bytes = &bytes;
    if (t.era_records[i] && !datefmt_run(&each, t.era_records[i]->year_format_wide)) return false;
    most_chars = chars > most_chars ? chars : most_chars;
    most_bytes = bytes > most_bytes ? bytes : most_bytes;
  }
  if (s->chars) *s->chars += most_chars;
  if (s->bytes) *s->bytes += most_bytes;
  return true;
}

bool put_era_year_format(DateFmtState *s) {
  if (datefmt_measuring(s)) return measure_year_formats(s);
  const EraRecord *era = era_of(s);
  return era && datefmt_run(s, era->year_format_wide);
}

}  // namespace

// Both ends belong to the era. Multiplying by `d` mirrors the order for an era that counts
// backward: with direction -1 and a start in year 10, a date in year 5 compares as -1, becomes 1
// and so lies past the start. The end date is ignored when `open_end` points the same way as the
// direction.
bool datefmt_era_holds(const EraRecord *era, int32_t year, int32_t month, int32_t day) {
  const int32_t d = era->direction < 0 ? -1 : 1;
  if (compare(year, month, day, era->start_year, era->start_month, era->start_day) * d < 0)
    return false;
  return era->open_end * d > 0 ||
         compare(year, month, day, era->end_year, era->end_month, era->end_day) * d <= 0;
}

int32_t datefmt_find_era(LocaleContext *ctx, const DateTimeRecord *r) {
  const TimeInfo &t = ctx->time;
  // The first era that holds the date wins, so the order of the records decides between
  // overlapping eras. The record's year less 1900 and month from 0 are turned into the written
  // forms first.
  for (int32_t i = 0; i < t.era_count; i++)
    if (t.era_records[i] &&
        datefmt_era_holds(t.era_records[i], r->year + 1900, r->month + 1, r->day))
      return i;
  gl_set_error(ctx, GL_ERR_BAD_ARG);
  return -1;
}

int32_t datefmt_era_year(const EraRecord *era, const DateTimeRecord *r) {
  const int32_t d = era->direction < 0 ? -1 : 1;
  // Both years are passed as 0 so that only month and day are compared. With direction 1, offset 1
  // and a start on 10 May 2000, 1 March 2003 gives 1 + 3 - 1 = 3, and 10 May 2003 gives 4.
  const int32_t before =
      compare(0, r->month + 1, r->day, 0, era->start_month, era->start_day) * d < 0 ? 1 : 0;
  return era->offset + (r->year + 1900 - era->start_year) * d - before;
}

bool datefmt_record_era_year(DateFmtState *s, int32_t *year) {
  *year = 0;
  // The year stays 0 here, which does no harm: datefmt_number counts from its `largest` argument
  // when measuring and never looks at the value.
  if (datefmt_measuring(s)) return true;
  const EraRecord *era = era_of(s);
  if (era) *year = datefmt_era_year(era, s->record);
  return era != nullptr;
}

bool datefmt_era_form(DateFmtState *s, GlWchar conversion, const GlConvSpec &spec) {
  int32_t year = 0;
  switch (conversion) {
    case 'C':
      return put_era_name(s, GL_LIST_ERA, spec);
    case 'g':
      return put_era_name(s, GL_LIST_ERA_SHORT, spec);
    case 'y':
      return datefmt_record_era_year(s, &year) && datefmt_number(s, year, spec, 2, 9999);
    case 'Y':
      return put_era_year_format(s);
    case 'x':
      return datefmt_run(s, s->out.ctx->time.formats_wide[GL_FMT_ERA_D]);
    case 'X':
      return datefmt_run(s, s->out.ctx->time.formats_wide[GL_FMT_ERA_T]);
    case 'c':
      return datefmt_run(s, s->out.ctx->time.formats_wide[GL_FMT_ERA_D_T]);
    default:
      return datefmt_fail(s, GL_ERR_FORMAT);
  }
}

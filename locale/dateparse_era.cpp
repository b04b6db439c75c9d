// Eras in date parsing: era names, era years and era year formats read,
// and the Gregorian year of an era date.
#include "locale/datefmt_impl.h"
#include "locale/dateparse_impl.h"
#include "locale/gl_errors.h"

namespace {

// Reads the era parts of a date into the parse state and later turns them into a Gregorian year.
// dateparse_era_form marks the year as an era year and then reads a name, a number or one of the
// locale's era sub-formats. The conversion to a year waits until the whole input is read, because
// dateparse_era_to_year needs the month and day to decide whether an era record covers the date.
bool read_era_name(DateParser *p) {
  int32_t era = dateparse_name(p, GL_LIST_ERA);
  if (era < 0) era = dateparse_name(p, GL_LIST_ERA_SHORT);
  if (era < 0) return dateparse_fail(p, GL_ERR_NO_ERA);
  p->state->era_index = era;
  p->state->flags |= GL_PARSED_ERA;
  return true;
}

bool read_era_year(DateParser *p, const GlConvSpec &spec) {
  int32_t year = 0;
  if (!dateparse_number(p, spec, 0, 2147483647, GL_ERR_NO_YEAR, GL_ERR_NO_YEAR, &year))
    return false;
  p->state->era_year = year;
  p->state->flags |= GL_PARSED_ERA_YEAR;
  return true;
}

// %EY: the first era's year format that matches, read again for real.
bool read_era_year_format(DateParser *p) {
  const TimeInfo &t = p->ctx->time;
  for (int32_t i = 0; i < t.era_count; i++) {
    const EraRecord *era = t.era_records[i];
    if (!era || !era->year_format_wide || !era->year_format_wide[0]) continue;
    // The trial reads from the same place into its own state and position, so a format that fails
    // halfway leaves no fields behind in the real parse. Records are tried in order and the first
    // match wins.
    DateParseState scratch{};
    DateParser trial{p->ctx, p->at, &scratch, p->rule, p->depth};
    if (dateparse_run(&trial, era->year_format_wide))
      return dateparse_run(p, era->year_format_wide);
  }
  return dateparse_fail(p, GL_ERR_NO_ERA);
}

// A null name compares as an empty one, so two records without names count as the same era.
bool same_name(const EraRecord *a, const EraRecord *b) {
  const char *x = a->name ? a->name : "";
  const char *y = b->name ? b->name : "";
  for (; *x && *x == *y; x++, y++) {
  }
  return *x == *y;
}

// Era years are counted from the start date, not from 1 January. With a start of 8 January 1989,
// offset 1 and a forward direction, 20 February of year 1 falls in 1989, but 3 January of year 1
// falls in 1990. A negative direction reverses both the counting and the comparison.
int32_t year_in(const EraRecord *era, int32_t era_year, int32_t month, int32_t day) {
  const int32_t d = era->direction < 0 ? -1 : 1;
  const bool before = (month != era->start_month ? (month < era->start_month ? -1 : 1)
                       : day != era->start_day   ? (day < era->start_day ? -1 : 1)
                                                 : 0) *
                          d <
                      0;
  return (era_year - era->offset) * d + era->start_year + (before ? d : 0);
}

}  // namespace

bool dateparse_era_form(DateParser *p, GlWchar c, const GlConvSpec &spec) {
  // year_of in the result step reads this mark. It falls back to the other year fields when the
  // era, day or month was not read.
  p->state->year_form = 3;
  switch (c) {
    case 'C':
    case 'g':
      return read_era_name(p);
    case 'y':
      return read_era_year(p, spec);
    case 'Y':
      return read_era_year_format(p);
    case 'x':
      return dateparse_run(p, p->ctx->time.formats_wide[GL_FMT_ERA_D]);
    case 'X':
      return dateparse_run(p, p->ctx->time.formats_wide[GL_FMT_ERA_T]);
    case 'c':
      return dateparse_run(p, p->ctx->time.formats_wide[GL_FMT_ERA_D_T]);
    default:
      return dateparse_fail(p, GL_ERR_FORMAT);
  }
}

int32_t dateparse_era_to_year(LocaleContext *ctx, const DateParseState *s, int32_t month,
                              int32_t day) {
  const TimeInfo &t = ctx->time;
  // An era name without a year means the era's first year.
  const int32_t era_year = (s->flags & GL_PARSED_ERA_YEAR) ? s->era_year : 1;
  if (s->era_index >= 0 && s->era_index < t.era_count && t.era_records[s->era_index]) {
    const EraRecord *named = t.era_records[s->era_index];
    for (int32_t i = s->era_index; i >= 0; i--) {
      const EraRecord *era = t.era_records[i];
      if (!era || !same_name(era, named)) continue;
      const int32_t year = year_in(era, era_year, month, day);
      // The year is worked out anew for each record of the same name, since start and offset
      // belong to the record, and it counts only if that record covers the resulting date.
      if (datefmt_era_holds(era, year, month, day)) return year;
    }
  }
  gl_set_error(ctx, GL_ERR_NO_ERA);
  return -1;
}

// Era specifications of the time category: parsing each into an EraRecord
// and joining the era and alternative-digit texts by the code set's
// newline character.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// The first bounds the bytes of one converted character and sizes the buffers below. The second is
// tested before a digit is added, so the largest value is 99999999 * 10 + 9 = 999999999, which
// fits in 32 bits.
enum { MAX_CHAR_BYTES = 4, NUMBER_LIMIT = 100000000 };

// A position in the widened specification with a lasting failure flag. Once `ok` is false the
// helpers stop consuming text, so the parser can run through its steps without testing after each
// one.
struct EraCursor {
  const GlWchar *at;
  bool ok;
};

// A mismatch leaves the position alone. The terminating zero matches no separator, so a text that
// is too short fails here and the cursor does not run past its end.
void expect(EraCursor &c, GlWchar separator) {
  if (c.ok && *c.at == separator) {
    c.at++;
  } else {
    c.ok = false;
  }
}

// An optional '-' and decimal digits; no digits read as 0. Digits past
// the limit are read and dropped, so no count overflows.
int32_t number(EraCursor &c) {
  if (!c.ok) return 0;
  int32_t sign = 1;
  if (*c.at == '-') {
    sign = -1;
    c.at++;
  }
  int32_t value = 0;
  // For "12345678912" the first nine digits give 123456789, which has reached the limit. The last
  // two are stepped over, so that the cursor still lands on the separator.
  for (; *c.at >= '0' && *c.at <= '9'; c.at++) {
    if (value < NUMBER_LIMIT) value = value * 10 + int32_t(*c.at - '0');
  }
  return sign * value;
}

// The wide characters up to `end` as a new multibyte text ending in four
// zero bytes, converted one character at a time.
char *narrow(LocaleContext *ctx, const GlWchar *from, const GlWchar *end) {
  size_t count = size_t(end - from);
  // Room for the worst case: five wide characters get 5 * 4 + 4 = 24 bytes, the last four for the
  // closing zeros.
  char *text = static_cast<char *>(gl_mem_alloc(count * MAX_CHAR_BYTES + 4));
  if (!text) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  size_t length = 0;
  for (const GlWchar *c = from; c < end; c++) {
    int32_t bytes = gl_wctomb(ctx, text + length, *c);
    // One character that cannot be converted spoils the whole text. The caller sees null and marks
    // the cursor as failed.
    if (bytes < 0) {
      gl_free(text);
      return nullptr;
    }
    length += size_t(bytes);
  }
  memset(text + length, 0, 4);
  return text;
}

// A name field: everything up to the next ':', or to the end for the last.
char *field(LocaleContext *ctx, EraCursor &c, bool last) {
  if (!c.ok) return nullptr;
  const GlWchar *end = c.at;
  while (*end && (last || *end != ':')) end++;
  // An empty field yields an empty text and not null, so two adjacent colons are accepted as an
  // empty name.
  char *text = narrow(ctx, c.at, end);
  if (!text) c.ok = false;
  // Stops on the ':' without consuming it; the caller's next expect does that. The last field runs
  // to the end and may contain colons itself, as a time format such as "%H:%M" does.
  c.at = end;
  return text;
}

// year '/' month '/' day
void read_date(EraCursor &c, int32_t *year, int32_t *month, int32_t *day) {
  *year = number(c);
  expect(c, '/');
  *month = number(c);
  expect(c, '/');
  *day = number(c);
}

// For "+:2:1990/01/01:+*:Name:NM:%Ey" this sets direction 1, offset 2, start 1990, 1, 1 and
// open_end 1, and leaves the cursor on "Name". A first character other than '+' or '-' fails the
// parse.
void parse_dates(EraCursor &c, EraRecord *era) {
  era->direction = *c.at == '+' ? 1 : *c.at == '-' ? -1 : 0;
  c.ok = era->direction != 0;
  if (c.ok) c.at++;
  expect(c, ':');
  era->offset = number(c);
  expect(c, ':');
  read_date(c, &era->start_year, &era->start_month, &era->start_day);
  expect(c, ':');
  // A sign alone does not mean an open end, because an end year may be negative: "-*" is open,
  // while "-5/1/1" goes to read_date. The second character is read only after a sign, so never
  // beyond the terminator.
  if (c.ok && (c.at[0] == '+' || c.at[0] == '-') && c.at[1] == '*') {
    era->open_end = c.at[0] == '+' ? 1 : -1;
    c.at += 2;
  } else {
    read_date(c, &era->end_year, &era->end_month, &era->end_day);
  }
  expect(c, ':');
}

// Null entries occur when gl_parse_eras gives up with part of its zeroed array still unfilled.
void free_era(EraRecord *era) {
  if (!era) return;
  gl_free(era->name);
  gl_free(era->short_name);
  gl_free(era->year_format);
  gl_free(era->year_format_wide);
  gl_free(era);
}

// Joins `count` texts with the code set's newline into `joined`.
int join(LocaleContext *ctx, GlText *joined, char *const *texts, int32_t count) {
  char newline[MAX_CHAR_BYTES];
  // Converted through the context, because the newline's bytes depend on the code set.
  int32_t newline_bytes = gl_wctomb(ctx, newline, '\n');
  if (newline_bytes < 0) return -1;
  // Counts one newline per text although the first gets none, so the block is slightly generous:
  // "ab" and "cd" with a one-byte newline reserve 10 bytes and use 9. The initial 4 is for the
  // closing zeros.
  size_t total = 4;
  for (int32_t i = 0; i < count; i++) total += strlen(texts[i]) + size_t(newline_bytes);
  char *text = static_cast<char *>(gl_mem_alloc(total));
  if (!text) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  size_t length = 0;
  for (int32_t i = 0; i < count; i++) {
    if (i > 0) {
      memcpy(text + length, newline, size_t(newline_bytes));
      length += size_t(newline_bytes);
    }
    memcpy(text + length, texts[i], strlen(texts[i]));
    length += strlen(texts[i]);
  }
  memset(text + length, 0, 4);
  // The old texts go only once the new one is complete, so a failure above leaves them intact. The
  // wide twin is made later, by widen_time.
  gl_free(joined->text);
  gl_free(joined->wide);
  *joined = GlText{text, nullptr};
  return 0;
}

}  // namespace

int gl_parse_era(LocaleContext *ctx, EraRecord *era, int32_t index) {
  GlWchar *wide = nullptr;
  *era = EraRecord{};  // freed whole, even when nothing is parsed
  if (gl_widen(ctx, &wide, ctx->time.eras[index]) != 0) return -1;
  EraCursor c{wide, true};
  parse_dates(c, era);
  if (c.ok) era->name = field(ctx, c, false);
  expect(c, ':');
  if (c.ok) era->short_name = field(ctx, c, false);
  expect(c, ':');
  // Remembered because field moves the cursor to the end; the distance between the two is the
  // length of the wide format.
  const GlWchar *format_start = c.at;
  if (c.ok) era->year_format = field(ctx, c, true);
  if (c.ok) {
    size_t count = size_t(c.at - format_start);
    era->year_format_wide = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * (count + 1)));
    if (era->year_format_wide) {
      // The format is already wide in the parsed text, so it is copied from there instead of being
      // converted back from the narrow twin.
      memcpy(era->year_format_wide, format_start, sizeof(GlWchar) * count);
      era->year_format_wide[count] = 0;
    } else {
      gl_set_error(ctx, GL_ERR_NO_MEMORY);
      c.ok = false;
    }
  }
  // The cursor and format_start both point into this block, so it can go only after their last
  // use. Good and failed parses both pass here.
  gl_free(wide);
  if (c.ok) return 0;
  // An error word of 3 is kept, so that running out of memory is not reported as a malformed
  // specification. Other failures become 49.
  if (*gl_errno_ptr(ctx) != GL_ERR_NO_MEMORY) gl_set_error(ctx, GL_ERR_ERA_SPEC);
  return -1;
}

// Relies on era_count still being the count the array was made with. The pointer ends up null, so
// a repeated call does nothing to the records.
void gl_free_eras(TimeInfo *time) {
  for (int32_t i = 0; time->era_records && i < time->era_count; i++) free_era(time->era_records[i]);
  gl_free(time->era_records);
  time->era_records = nullptr;
}

// Drops earlier results first, so it may be run again. A locale without eras succeeds with no
// records. Otherwise it is all or nothing: one bad specification discards every record.
int gl_parse_eras(LocaleContext *ctx) {
  TimeInfo &t = ctx->time;
  gl_free_eras(&t);
  if (t.era_count <= 0 || !t.eras) return 0;
  auto **records =
      static_cast<EraRecord **>(gl_mem_alloc(sizeof(EraRecord *) * size_t(t.era_count)));
  if (!records) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  // Zeroed and attached to the time record before the loop, so that gl_free_eras can clean up a
  // partly filled array at any point.
  memset(records, 0, sizeof(EraRecord *) * size_t(t.era_count));
  t.era_records = records;
  for (int32_t i = 0; i < t.era_count; i++) {
    records[i] = static_cast<EraRecord *>(gl_mem_alloc(sizeof(EraRecord)));
    if (!records[i]) gl_set_error(ctx, GL_ERR_NO_MEMORY);
    if (!records[i] || gl_parse_era(ctx, records[i], i) != 0) {
      gl_free_eras(&t);
      return -1;
    }
  }
  return 0;
}

int gl_load_eras(LocaleContext *ctx) {
  TimeInfo &t = ctx->time;
  if (gl_parse_eras(ctx) != 0) return -1;
  if (t.era_count <= 0 || !t.eras) return 0;
  // Joins the original specification texts, not the parsed fields, so the result keeps their
  // spelling.
  if (join(ctx, &t.eras_joined, t.eras, t.era_count) != 0) return -1;
  return t.alt_digits ? join(ctx, &t.alt_digits_joined, t.alt_digits, t.alt_digit_count) : 0;
}

// Readers of the numeric, monetary, time and message sections of a locale
// object into LocaleInfo and TimeInfo.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/sections.h"
#include "locale/tokens.h"

namespace {

enum { CALENDAR_LINE_BYTES = 32, SHORTEST_TEXT = 2 };  // "0\n"

char *read_text(FILE *stream, int32_t *error) { return gl_read_hex_string(stream, error); }

// Reads the texts into `slots` in order; a failing text leaves the rest null.
int read_texts(FILE *stream, char **slots[], int count, int32_t *error) {
  for (int i = 0; i < count; i++) {
    *slots[i] = read_text(stream, error);
    if (!*slots[i]) return -1;
  }
  return 0;
}

void read_grouping(FILE *stream, GlGrouping *grouping) {
  int32_t list[1 + GL_GROUPING_ROOM] = {};
  gl_read_int_list(stream, list, GL_GROUPING_ROOM);
  grouping->count = list[0];
  memcpy(grouping->sizes, list + 1, sizeof grouping->sizes);
}

int32_t read_number(FILE *stream) {
  int32_t number = gl_read_decimal(stream);
  gl_skip_blanks(stream);
  return number;
}

// A count of texts that will size an array: each text takes at least two
// characters of the file, so a count the rest of the file cannot hold is
// refused (11) before anything is allocated from it.
int read_list_count(FILE *stream, int32_t *count, int32_t *error) {
  *count = read_number(stream);
  if (*count > 0 && int64_t{*count} * SHORTEST_TEXT > gl_stream_remaining(stream)) {
    *error = GL_ERR_NOT_OBJECT;
    return -1;
  }
  return 0;
}

// A counted list of texts: a count, then that many texts into a new array.
// A count of 0 or less leaves the array null and the count 0.
int read_text_list(FILE *stream, char ***array, int32_t *count, int32_t *error) {
  int32_t wanted;
  if (read_list_count(stream, &wanted, error) != 0) return -1;
  *count = wanted > 0 ? wanted : 0;
  if (wanted <= 0) return 0;
  *array = static_cast<char **>(gl_mem_alloc(sizeof(char *) * size_t(wanted)));
  if (!*array) {
    *count = 0;
    *error = GL_ERR_NO_MEMORY;
    return -1;
  }
  memset(*array, 0, sizeof(char *) * size_t(wanted));
  for (int32_t i = 0; i < wanted; i++) {
    (*array)[i] = read_text(stream, error);
    if (!(*array)[i]) return -1;
  }
  return 0;
}

void free_text_list(char ***array, int32_t *count) {
  for (int32_t i = 0; *array && i < *count; i++) gl_free((*array)[i]);
  gl_free(*array);
  *array = nullptr;
  *count = 0;
}

int read_calendar(FILE *stream, TimeInfo *time, int32_t *error) {
  char line[CALENDAR_LINE_BYTES] = "";
  gl_fgets(line, CALENDAR_LINE_BYTES, stream);
  for (const GlCalendarName *row = gl_calendar_names(); row->name; row++) {
    if (strcmp(line, row->name) == 0) {
      time->calendar = row->number;
      return 0;
    }
  }
  *error = GL_ERR_CALENDAR;
  return -1;
}

int read_day_names(FILE *stream, char **names, int32_t *error) {
  for (int i = 0; i < 7; i++) {
    names[i] = read_text(stream, error);
    if (!names[i]) return -1;
  }
  return 0;
}

// Steps 3 to 8 of the time section; any failure but a refused count is
// reported as 3 by the caller.
int read_time_body(FILE *stream, TimeInfo *t, int32_t *error) {
  if (read_day_names(stream, t->abday, error) != 0 || read_day_names(stream, t->day, error) != 0)
    return -1;
  if (read_text_list(stream, &t->abmon, &t->abmon_count, error) != 0 ||
      read_text_list(stream, &t->mon, &t->mon_count, error) != 0)
    return -1;
  char **formats[] = {
      &t->formats[GL_FMT_D_T],   &t->formats[GL_FMT_D], &t->formats[GL_FMT_T], &t->am, &t->pm,
      &t->formats[GL_FMT_T_AMPM]};
  if (read_texts(stream, formats, 6, error) != 0) return -1;
  if (read_text_list(stream, &t->eras, &t->era_count, error) != 0) return -1;
  char **era_formats[] = {&t->formats[GL_FMT_ERA_D], &t->formats[GL_FMT_ERA_T],
                          &t->formats[GL_FMT_ERA_D_T]};
  if (read_texts(stream, era_formats, 3, error) != 0) return -1;
  if (read_text_list(stream, &t->alt_digits, &t->alt_digit_count, error) != 0) {
    free_text_list(&t->alt_digits, &t->alt_digit_count);
    return -1;
  }
  gl_skip_blanks(stream);
  return 0;
}

}  // namespace

int gl_read_numeric_section(FILE *stream, LocaleInfo *info, int32_t *error) {
  gl_clear_numeric(info);
  char **first[] = {&info->decimal_point.text, &info->thousands_sep.text};
  if (read_texts(stream, first, 2, error) != 0) return -1;
  read_grouping(stream, &info->grouping);
  char **signs[] = {&info->num_positive_sign.text, &info->num_negative_sign.text};
  return read_texts(stream, signs, 2, error);
}

int gl_read_monetary_section(FILE *stream, LocaleInfo *info, int32_t *error) {
  char **symbols[] = {&info->int_curr_symbol.text, &info->currency_symbol.text,
                      &info->mon_decimal_point.text, &info->mon_thousands_sep.text};
  if (read_texts(stream, symbols, 4, error) != 0) return -1;
  read_grouping(stream, &info->mon_grouping);
  char **signs[] = {&info->positive_sign.text, &info->negative_sign.text};
  if (read_texts(stream, signs, 2, error) != 0) return -1;
  for (int32_t &number : info->monetary_numbers) number = read_number(stream);
  return 0;
}

int gl_read_messages_section(FILE *stream, LocaleInfo *info, int32_t *error) {
  gl_clear_messages(info);
  char **texts[] = {&info->yes_expr.text, &info->no_expr.text, &info->yes_str.text,
                    &info->no_str.text};
  return read_texts(stream, texts, 4, error);
}

int gl_read_time_section(FILE *stream, TimeInfo *time, int32_t *error) {
  gl_clear_time(time);
  if (read_calendar(stream, time, error) != 0) return -1;
  if (read_time_body(stream, time, error) != 0) {
    if (*error != GL_ERR_NOT_OBJECT) *error = GL_ERR_NO_MEMORY;
    return -1;
  }
  return 0;
}

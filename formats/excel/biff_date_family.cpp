// Reads an Excel number format's first section for the date and time
// parts it shows, and chooses the family of our formats that shows the
// same parts: a workbook's dates then read as the same dates typed or
// read from text would.
#include "formats/excel/biff_date_family.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "sheet/format_family.h"

namespace {

// The parts one format section shows; the counts are the longest run of
// each letter.
struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  bool weekday = false;  // ddd or dddd: the weekday's name
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool am_pm = false;
  bool elapsed = false;  // [h], [m] or [s]
};

int most(int a, int b) { return a > b ? a : b; }

// A run of m: minutes after an hour or before seconds, else the month.
struct Walk {
  const char *text = nullptr;
  int length = 0;
  int at = 0;
  DateParts parts;
  bool after_hour = false;
  int pending_m = 0;  // a run of m whose meaning the next part decides
};

void settle_m(Walk *w, bool minutes) {
  if (w->pending_m == 0) return;
  if (minutes) {
    w->parts.minute = most(w->parts.minute, w->pending_m);
  } else {
    w->parts.month = most(w->parts.month, w->pending_m);
  }
  w->pending_m = 0;
}

int run_of(Walk *w, char letter) {
  int n = 0;
  while (w->at < w->length && std::tolower(static_cast<unsigned char>(w->text[w->at])) == letter) {
    w->at++;
    n++;
  }
  return n;
}

bool starts_with(const Walk &w, const char *word) {
  const size_t n = std::strlen(word);
  return static_cast<size_t>(w.length - w.at) >= n && strncasecmp(w.text + w.at, word, n) == 0;
}

// "[...]": elapsed time, or a colour or locale that shows nothing.
void bracket(Walk *w) {
  const int start = ++w->at;
  while (w->at < w->length && w->text[w->at] != ']') w->at++;
  const int n = w->at - start;
  if (w->at < w->length) w->at++;
  if (n > 0 && std::strchr("hHmMsS", w->text[start]) != nullptr) w->parts.elapsed = true;
}

// One letter run, or a literal stepped over; false at the section's end.
bool step(Walk *w) {
  if (w->at >= w->length || w->text[w->at] == ';') return false;
  const char c = w->text[w->at];
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c == '"') {
    const char *end = static_cast<const char *>(
        std::memchr(w->text + w->at + 1, '"', static_cast<size_t>(w->length - w->at - 1)));
    w->at = end != nullptr ? static_cast<int>(end - w->text) + 1 : w->length;
  } else if (c == '\\' || c == '_' || c == '*') {
    w->at += 2;
  } else if (c == '[') {
    bracket(w);
  } else if (starts_with(*w, "am/pm") || starts_with(*w, "a/p")) {
    w->parts.am_pm = true;
    w->at += starts_with(*w, "am/pm") ? 5 : 3;
  } else if (lower == 'y' || lower == 'e') {
    settle_m(w, false);
    w->parts.year = most(w->parts.year, run_of(w, lower));
  } else if (lower == 'd') {
    settle_m(w, false);
    const int n = run_of(w, 'd');
    if (n >= 3) {
      w->parts.weekday = true;
    } else {
      w->parts.day = most(w->parts.day, n);
    }
  } else if (lower == 'h') {
    settle_m(w, false);
    w->parts.hour = most(w->parts.hour, run_of(w, 'h'));
    w->after_hour = true;
    return true;
  } else if (lower == 's') {
    settle_m(w, true);
    w->parts.second = most(w->parts.second, run_of(w, 's'));
  } else if (lower == 'm') {
    settle_m(w, false);
    w->pending_m = run_of(w, 'm');
    if (w->after_hour) settle_m(w, true);
  } else {
    w->at++;
    return true;
  }
  w->after_hour = false;
  return true;
}

uint16_t time_family(const DateParts &p) {
  if (p.am_pm) return p.second > 0 ? FAMILY_TIME_SECONDS_AM_PM : FAMILY_TIME_AM_PM;
  return p.second > 0 ? FAMILY_TIME_SECONDS : FAMILY_TIME_MINUTES;
}

uint16_t date_family(const DateParts &p) {
  const bool month = p.month > 0, day = p.day > 0, year = p.year > 0;
  if (year && month && day) {
    if (p.weekday || p.month >= 4) return FAMILY_DATE_NAMES_WRITTEN;
    return p.month == 3 ? FAMILY_DATE_MONTH_ABBREVIATED : FAMILY_DATE_NUMERIC;
  }
  if (month && day) return FAMILY_DAY_AND_MONTH;
  if (month && year) return FAMILY_MONTH_AND_YEAR;
  return 0;
}

}  // namespace

uint16_t biff_date_family(const LenString *format) {
  Walk w;
  w.text = reinterpret_cast<const char *>(format + 1);
  w.length = format[0];
  while (step(&w)) {
  }
  settle_m(&w, false);
  const DateParts &p = w.parts;
  if (p.elapsed) return 0;
  const bool date = p.year > 0 || p.month > 0 || p.day > 0 || p.weekday;
  const bool time = p.hour > 0 || p.minute > 0 || p.second > 0;
  if (date && time) return p.hour > 0 && date_family(p) != 0 ? FAMILY_DATE_TIME : 0;
  if (time) return p.hour > 0 ? time_family(p) : 0;
  return date_family(p);
}

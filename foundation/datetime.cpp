#include "foundation/datetime.h"

#include <cmath>

#include "foundation/chartables.h"
#include "foundation/date_entry.h"
#include "foundation/numtext.h"

DateTimeFields date_fields;
int16_t date_parse_form;
int16_t two_digit_year_base = 1900;

LenString *date_month_names[DATE_MONTH_LIST_LEN];
LenString *date_month_abbrevs[DATE_MONTH_LIST_LEN];
LenString *date_weekday_names[DATE_WEEKDAY_LIST_LEN];
LenString *date_weekday_abbrevs[DATE_WEEKDAY_LIST_LEN];
LenString *date_picture_tokens[DATE_PICTURE_TOKEN_COUNT];
LenString *date_ampm_texts[DATE_AMPM_COUNT];

namespace {

// Day count of day 0 (1899-12-30) in the reckoning of date_to_serial.
constexpr int32_t EPOCH_DAYS = 693959;
constexpr int32_t HUNDREDTHS_PER_DAY = 8640000;
constexpr int32_t SECONDS_PER_DAY = 86400;
// Half a hundredth of a second, and half of 10^-5 second, in days: added
// before splitting so that the parts come out rounded to the nearest unit.
constexpr double HALF_HUNDREDTH = 1.0 / 17280000.0;
constexpr double HALF_TEN_MICROSECONDS = 1.0 / 17280000000.0;

const int16_t days_in_month[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int16_t days_before_month[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days before month m of `year`, counting February 29 of a leap year.
int days_before(int month, int year) {
  return days_before_month[month] + (month > 2 ? is_leap_year(year) : 0);
}

// Days from the reckoning's start to the end of the year before `year`.
int32_t days_before_year(int32_t year) {
  int32_t y1 = year - 1;
  // Floored, so that years before the era count on.
  auto floor_div = [](int32_t x, int32_t m) { return x >= 0 ? x / m : -((m - 1 - x) / m); };
  return 365 * year + floor_div(y1, 4) - floor_div(y1, 100) + floor_div(y1, 400);
}

// x mod m taken in 0..m-1.
int32_t floor_mod(int32_t x, int32_t m) {
  int32_t r = x % m;
  return r < 0 ? r + m : r;
}

// The hundredth of the day (0..8639999) holding x, a serial already
// shifted by half a hundredth. Works on the fraction alone, so large
// serials keep their precision; negative serials count back from the end
// of their day, as their date (the floor) says.
int32_t hundredth_of_day(double x) {
  if (!std::isfinite(x)) return 0;
  double f = std::fmod(x, 1.0);  // exact, with the sign of x
  int32_t a = static_cast<int32_t>(std::floor(f * HUNDREDTHS_PER_DAY));
  if (a < 0) a += HUNDREDTHS_PER_DAY;
  return a < HUNDREDTHS_PER_DAY ? a : HUNDREDTHS_PER_DAY - 1;
}

bool is_letter(unsigned char c) { return (CharClassTable[c] & (CC_UPPER | CC_LOWER)) != 0; }

bool same_nocase(const unsigned char *a, const unsigned char *b, int n) {
  for (int i = 0; i < n; i++)
    if (UpperCaseTable[a[i]] != UpperCaseTable[b[i]]) return false;
  return true;
}

// The month (1..12) whose short or full name is exactly the `n` letters at
// `s`, or 0. Short names first, each list from December down to January.
int match_month_name(const unsigned char *s, int n) {
  LenString *const *lists[2] = {date_month_abbrevs, date_month_names};
  for (LenString *const *list : lists) {
    for (int m = 12; m >= 1; m--) {
      const LenString *name = list[m];
      if (name && name[0] == n && same_nocase(s, name + 1, n)) return m;
    }
  }
  return 0;
}

}  // namespace

// Calendar rules

int is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

int widen_two_digit_year(int year) {
  int base = two_digit_year_base;
  int century_part = base % 100;
  int widened = year + base - century_part;
  return year < century_part ? widened + 100 : widened;
}

int date_valid(int year, int month, int day) {
  if (year < 0 || year > DATE_YEAR_MAX || month < 1 || month > 12 || day < 1) return 0;
  int length = days_in_month[month] + (month == 2 ? is_leap_year(year) : 0);
  return day <= length ? 1 : 0;
}

int date_fields_valid() { return date_valid(date_fields.year, date_fields.month, date_fields.day); }

int time_fields_valid(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || minute < 0 || second < 0 || hundredths < 0) return 0;
  return hour <= 23 && minute <= 59 && second <= 59 && hundredths <= 99 ? 1 : 0;
}

int time_fields_check() {
  return time_fields_valid(date_fields.hour, date_fields.minute, date_fields.second,
                           date_fields.hundredths);
}

int weekday_of_serial(int32_t serial) { return floor_mod(serial - 1, 7); }

// Serials to fields

int32_t date_to_serial(int day, int month, int year) {
  if (year >= 0 && year < 100) year = widen_two_digit_year(year);
  return date_to_serial_exact(day, month, year);
}

int32_t date_to_serial_exact(int day, int month, int year) {
  // A month outside 1..12 carries into the year rather than reading past
  // the month tables; valid dates never take this path.
  if (month < 1 || month > 12) {
    int m0 = month - 1;
    int shift = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    year += shift;
    month = m0 - 12 * shift + 1;
  }
  return day + days_before(month, year) + days_before_year(year) - EPOCH_DAYS;
}

int32_t date_fields_to_serial() {
  return date_to_serial(date_fields.day, date_fields.month, date_fields.year);
}

void serial_to_date(const double *serial, int32_t *year, int32_t *month, int32_t *day) {
  double s = *serial + HALF_HUNDREDTH;
  if (!(s >= DATE_SERIAL_MIN)) s = DATE_SERIAL_MIN;  // also a NaN
  if (s > DATE_SERIAL_MAX) s = DATE_SERIAL_MAX;
  // Floor before adding the epoch, so the date agrees with the time of day
  // of serials just below a whole day.
  int32_t days = static_cast<int32_t>(std::floor(s)) + EPOCH_DAYS;

  int32_t y = (400 * days + 97) / 146097;
  int32_t d = days - days_before_year(y);
  int m = 12;
  while (m > 0 && days_before(m, y) >= d) m--;
  int32_t dd = d - (m > 0 ? days_before(m, y) : 0);
  if (dd <= 0) {  // the estimate was a year high
    y--;
    m = 12;
    dd = 31;
  } else if (dd >= 32) {  // a year low
    y++;
    m = 1;
    dd = 1;
  }
  *year = y;
  *month = m;
  *day = dd;
}

void serial_to_date_fields(const double *serial) {
  int32_t year, month, day;
  serial_to_date(serial, &year, &month, &day);
  date_fields.year = static_cast<int16_t>(year);
  date_fields.month = static_cast<int16_t>(month);
  date_fields.day = static_cast<int16_t>(day);
}

void fraction_to_time_fields(const double *serial, int16_t *hour, int16_t *minute, int16_t *second,
                             int16_t *hundredths) {
  int32_t a = hundredth_of_day(*serial + HALF_HUNDREDTH);
  *hundredths = static_cast<int16_t>(a % 100);
  *second = static_cast<int16_t>(a / 100 % 60);
  *minute = static_cast<int16_t>(a / 6000 % 60);
  *hour = static_cast<int16_t>(a / 360000 % 24);
}

void serial_to_time_fields(const double *serial) {
  fraction_to_time_fields(serial, &date_fields.hour, &date_fields.minute, &date_fields.second,
                          &date_fields.hundredths);
}

double time_fields_to_fraction() {
  int32_t a = ((date_fields.hour * 60 + date_fields.minute) * 60 + date_fields.second) * 100 +
              date_fields.hundredths;
  return a / static_cast<double>(HUNDREDTHS_PER_DAY);
}

void fraction_to_hms(const double *value, int32_t *hour, int32_t *minute, int32_t *second,
                     int32_t *fraction) {
  int32_t n = 0;
  double g = 0;
  double x = *value + HALF_TEN_MICROSECONDS;
  if (std::isfinite(x)) {
    // Seconds of the day and their fraction, the floor taken so that a
    // negative value counts back from the end of its day as its date does.
    double s = std::fmod(x, 1.0) * SECONDS_PER_DAY;
    double whole = std::floor(s);
    n = floor_mod(static_cast<int32_t>(whole), SECONDS_PER_DAY);
    g = s - whole;
  }
  *second = n % 60;
  *minute = n / 60 % 60;
  *hour = n / 3600 % 24;
  int32_t f = static_cast<int32_t>(g * 100000);
  *fraction = f > 99999 ? 99999 : f;
}

// Reading dates from text

int parse_month_date(const LenString *text) {
  int len = text[0];
  const unsigned char *s = text + 1;
  date_text_cursor_set(text);

  // The month name is the first word with letters; a letter among the last
  // two characters cannot start one.
  int start = 0;
  while (start + 2 < len && !is_letter(s[start])) start++;
  if (start + 2 >= len) return 0;
  // The last character is never part of the name.
  int run = 0;
  while (start + run < len - 1 && is_letter(s[start + run])) run++;
  int month = match_month_name(s + start, run);
  if (month == 0) return 0;
  for (int i = start + run; i < len; i++)
    if (is_letter(s[i])) return 0;

  // Day and year are the first two numbers of the whole text.
  uint16_t first = 0, second = 0;
  if (!text_scan_date_field(&first) || !text_scan_date_field(&second)) return 0;
  int day = first;
  int year = second;
  if (second == 0 && first != 0) {
    year = first;
    day = 1;
    date_parse_form = DATE_FORM_MONTH_YEAR;
  } else {
    date_parse_form = DATE_FORM_DAY_MONTH_YEAR;
  }
  if (year < 100) year = widen_two_digit_year(year);
  // Fields above 32767 turn negative here and are refused as such.
  date_fields.year = static_cast<int16_t>(year);
  date_fields.month = static_cast<int16_t>(month);
  date_fields.day = static_cast<int16_t>(day);
  return date_fields_valid();
}

int parse_date_text(const LenString *text) {
  date_fields.year = date_fields.month = date_fields.day = 0;
  for (int i = 1; i <= text[0]; i++)
    if (is_letter(text[i])) return parse_month_date(text);
  date_parse_form = DATE_FORM_NUMERIC;
  return parse_numeric_date(text);
}

// Writing dates

namespace {

// Output of a date picture: appends clip at 255 characters.
struct PictureOutput {
  LenString *out;
  void put(unsigned char c) {
    if (out[0] < PSTR_MAX_LEN) out[++out[0]] = c;
  }
};

// A number as a token writes it: 0..9 as one digit, after a "0" when
// `pad`; anything else in full.
void number_text(int value, bool pad, LenString *text) {
  if (value >= 0 && value <= 9) {
    text[0] = 0;
    if (pad) text[++text[0]] = '0';
    text[++text[0]] = static_cast<unsigned char>('0' + value);
  } else {
    int16_to_pstr(static_cast<int16_t>(value), text);
  }
}

void copy_name(const LenString *name, LenString *text) {
  text[0] = 0;
  if (name)
    for (int i = 0; i <= name[0]; i++) text[i] = name[i];
}

const LenString *month_entry(LenString *const *list) {
  int m = date_fields.month;
  return m >= 1 && m <= 12 ? list[m] : nullptr;
}

// The text that token k writes for the current date_fields (text holds 256
// bytes).
void token_text(int k, LenString *text) {
  const DateTimeFields &f = date_fields;
  switch (k) {
    case 0:
      number_text(f.day, true, text);
      break;
    case 1:
      number_text(f.month, true, text);
      break;
    case 2:
      number_text(f.year, false, text);
      break;
    case 3:
      number_text(f.year % 100, true, text);
      break;
    case 4:
      copy_name(month_entry(date_month_names), text);
      break;
    case 5:
      copy_name(month_entry(date_month_abbrevs), text);
      break;
    case 6:
    case 7: {
      int w = weekday_of_serial(date_fields_to_serial());
      copy_name(k == 6 ? date_weekday_names[w] : date_weekday_abbrevs[w], text);
      break;
    }
    case 8: {
      int h = f.hour;
      if (h == 0)
        h = 12;
      else if (h > 12)
        h -= 12;
      number_text(h, true, text);
      break;
    }
    case 9:
      number_text(f.hour, true, text);
      break;
    case 10:
      number_text(f.minute, true, text);
      break;
    case 11:
      number_text(f.second, true, text);
      break;
    case 12:
      number_text(f.hundredths, true, text);
      break;
    case 13:
      copy_name(date_ampm_texts[f.hour < 12 ? 0 : 1], text);
      break;
    case 14:
      number_text(f.day, false, text);
      break;
    case 15:
      number_text(f.month, false, text);
      break;
    default:
      number_text(f.year % 100, false, text);
      break;
  }
}

// The first token (in list order) that the picture's characters at `p`
// spell in upper case, or -1; its length goes to *length. Empty tokens
// never match.
int match_token(const unsigned char *p, int left, int *length) {
  for (int k = 0; k < DATE_PICTURE_TOKEN_COUNT; k++) {
    const LenString *token = date_picture_tokens[k];
    if (!token || token[0] == 0 || token[0] > left) continue;
    int n = token[0];
    int i = 0;
    while (i < n && UpperCaseTable[p[i]] == token[1 + i]) i++;
    if (i == n) {
      *length = n;
      return k;
    }
  }
  return -1;
}

}  // namespace

int format_date_picture(LenString *out, const LenString *picture) {
  PictureOutput o{out};
  out[0] = 0;
  int len = picture[0];
  const unsigned char *p = picture + 1;
  int i = 0;
  while (i < len) {
    int n = 0;
    int k = match_token(p + i, len - i, &n);
    if (k >= 0) {
      LenString text[PSTR_MAX_LEN + 2];
      token_text(k, text);
      if (text[0] > 0) text[1] = UpperCaseTable[text[1]];
      for (int j = 1; j <= text[0]; j++) o.put(text[j]);
      i += n;
    } else if (p[i] == '\\' && i + 1 < len) {
      o.put(p[i + 1]);
      i += 2;
    } else {
      o.put(p[i]);
      i++;
    }
  }
  if (out[0] < PSTR_MAX_LEN) out[out[0] + 1] = 0;
  return out[0];
}

#include "foundation/date_entry.h"

#include <cassert>

#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "platform/clock.h"

DateTextCursor date_text_cursor;

namespace {

// Which of the three numbers of a numeric date is the month, the day and
// the year, for each date order of the international settings.
struct DateOrder {
  int month, day, year;
};
const DateOrder date_orders[3] = {
    {0, 1, 2},  // month/day/year
    {1, 0, 2},  // day/month/year
    {1, 2, 0},  // year/month/day
};

bool is_digit(unsigned char c) { return (CharClassTable[c] & CC_DIGIT) != 0; }

bool cursor_at_digit() { return date_text_cursor.left > 0 && is_digit(*date_text_cursor.next); }

// Skips to the next run of digits and reads it; *overflow tells whether
// its value went above 65535.
uint16_t scan_number(bool *overflow) {
  DateTextCursor &c = date_text_cursor;
  while (c.left > 0 && !is_digit(*c.next)) {
    c.next++;
    c.left--;
  }
  uint32_t value = 0;
  *overflow = false;
  while (cursor_at_digit()) {
    unsigned char d = *c.next;
    // A character-set file may class other characters as digits: they
    // count as 0.
    value = value * 10 + (d >= '0' && d <= '9' ? d - '0' : 0u);
    if (value > 0xFFFF) {
      *overflow = true;
      value &= 0xFFFF;
    }
    c.next++;
    c.left--;
  }
  return static_cast<uint16_t>(value);
}

bool is_date_separator(unsigned char c) { return c == '/' || c == '-' || c == '.'; }

}  // namespace

// Cursor and numbers

void date_text_cursor_set(const LenString *text) {
  date_text_cursor.next = text + 1;
  date_text_cursor.left = text[0];
}

uint16_t text_scan_uint16() {
  bool overflow;
  return scan_number(&overflow);
}

int text_scan_date_field(uint16_t *value) {
  bool overflow;
  *value = scan_number(&overflow);
  return overflow ? 0 : 1;
}

// Typed entries

int parse_numeric_date(const LenString *text) {
  date_text_cursor_set(text);
  uint16_t numbers[3];
  int count = 0;
  while (cursor_at_digit()) {
    if (!text_scan_date_field(&numbers[count])) return 0;
    count++;
    if (count == 3) break;
    if (date_text_cursor.left == 0 || !is_date_separator(*date_text_cursor.next)) return 0;
    date_text_cursor.next++;
    date_text_cursor.left--;
  }
  if (count < 3 || date_text_cursor.left > 0) return 0;

  int order = intl.date_order;
  assert(order >= 0 && order <= 2);
  if (order < 0 || order > 2) order = 0;
  const DateOrder &o = date_orders[order];
  int year = numbers[o.year];
  if (year <= 99) year = widen_two_digit_year(year);
  // Numbers above 32767 turn negative here and are refused as such.
  date_fields.year = static_cast<int16_t>(year);
  date_fields.month = static_cast<int16_t>(numbers[o.month]);
  date_fields.day = static_cast<int16_t>(numbers[o.day]);
  return date_fields_valid();
}

int parse_percent_text(const LenString *text, double *out) {
  int len = text[0];
  if (len == 0 || text[len] != '%') return 0;
  int end = len - 1;  // the number is characters 1..end
  if (end >= 1 && text[end] == ' ') end--;

  const unsigned char decimal = intl.decimal_char;
  bool seen_decimal = false;
  char number[PSTR_MAX_LEN + 1];
  for (int i = 1; i <= end; i++) {
    unsigned char c = text[i];
    if (decimal != 0 && c == decimal && !seen_decimal) {
      seen_decimal = true;
    } else if (!is_digit(c)) {
      return 0;
    }
    number[i - 1] = static_cast<char>(c);
  }
  number[end] = 0;

  const char *cursor = number;
  double value;
  text_to_real(&cursor, &value);
  *out = value / 100;
  return 1;
}

// Clock

void read_clock() {
  PlatformTime now;
  if (!platform_local_time(&now)) return;
  date_fields = {static_cast<int16_t>(now.year),
                 static_cast<int16_t>(now.month),
                 static_cast<int16_t>(now.day),
                 static_cast<int16_t>(now.hour),
                 static_cast<int16_t>(now.minute),
                 static_cast<int16_t>(now.second),
                 0};
}

void now_as_serial(double *out) {
  read_clock();
  date_fields.hundredths = 0;
  *out = date_fields_to_serial() + time_fields_to_fraction();
}

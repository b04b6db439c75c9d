/*
 * Reads a typed time such as "5:05 PM" into the shared date_fields. The global date_text_cursor is
 * moved through the text: two to four numbers parted by colons, then an optional A or P mark,
 * after which nothing may follow. Syntax errors return before date_fields is touched; the range
 * check runs last, on the stored values.
 */
#include "foundation/time_of_day.h"

#include "foundation/chartables.h"
#include "foundation/date_entry.h"
#include "foundation/datetime.h"

int16_t time_parse_form = 0;

namespace {

constexpr int kMaxFields = 4;  // hours, minutes, seconds, hundredths

bool at_digit() {
  return date_text_cursor.left > 0 && (CharClassTable[*date_text_cursor.next] & CC_DIGIT);
}

bool at_char(unsigned char c) { return date_text_cursor.left > 0 && *date_text_cursor.next == c; }

void advance() {
  date_text_cursor.next++;
  date_text_cursor.left--;
}

}  // namespace

int time_of_day_parse(const LenString *text) {
  date_text_cursor_set(text);
  uint16_t fields[kMaxFields] = {};
  int count = 0;
  for (;;) {
    // A field is a run of digits; one that wraps past 65535 is refused
    // rather than read as another number.
    if (!at_digit() || !text_scan_date_field(&fields[count])) return 0;
    count++;
    // A fifth field is not read: its colon stays in the text and is refused as a mark.
    if (count == kMaxFields || !at_char(':')) break;
    advance();
  }
  if (count < 2) return 0;

  int mark = 0;  // 'A' or 'P'
  if (date_text_cursor.left > 0) {
    if (CharClassTable[*date_text_cursor.next] & CC_BLANK) advance();
    if (date_text_cursor.left == 0) return 0;
    mark = UpperCaseTable[*date_text_cursor.next];
    if (mark != 'A' && mark != 'P') return 0;
    advance();
    if (date_text_cursor.left > 0 && UpperCaseTable[*date_text_cursor.next] == 'M') advance();
    if (date_text_cursor.left > 0) return 0;
  }

  int hour = fields[0];
  // 12 PM stays 12 and 12 AM becomes 0; hours from 13 up stay as typed even with a mark.
  if (mark == 'P' && hour >= 1 && hour <= 11) hour += 12;
  if (mark == 'A' && hour == 12) hour = 0;
  date_fields.hour = static_cast<int16_t>(hour);
  date_fields.minute = static_cast<int16_t>(fields[1]);
  date_fields.second = static_cast<int16_t>(fields[2]);
  date_fields.hundredths = static_cast<int16_t>(fields[3]);
  int form = count >= 3 ? 2 : 3;
  // With a mark 2 becomes 0 and 3 becomes 1, so the low bit still tells that no seconds were
  // typed.
  time_parse_form = static_cast<int16_t>(mark != 0 ? (form & 1) : form);
  return time_fields_check();
}

// Families of the number-format word: its bits 4-7 say how a number is
// shown (the formatter's kind). Cell entry, text import and the readers
// set them; the entry line, painting and the writers read them.
#ifndef VORLA_SHEET_FORMAT_FAMILY_H
#define VORLA_SHEET_FORMAT_FAMILY_H

#include <cstdint>

#include "sheet/cell_storage.h"

// Stored in documents: do not renumber. The date and time families show
// the date and time pictures of the international settings, one each
// (by default: 0x50 D-MON-YYYY, 0x60 DAY, MONTH D, YYYY, 0x70 MON YYYY,
// 0x80 M/D/YYYY, 0x90 D-MON; 0xa0 HH12:MI:SS AM, 0xb0 HH12:MI AM,
// 0xc0 HH:MI:SS, 0xd0 HH:MI; 0xf0 M/D/YYYY HH:MI).
enum : uint16_t {
  FAMILY_GENERAL = 0x00,
  FAMILY_FIXED = 0x10,
  FAMILY_CURRENCY = 0x20,
  FAMILY_PERCENT = 0x30,
  FAMILY_SCIENTIFIC = 0x40,
  FAMILY_DATE_FIRST = 0x50,
  FAMILY_DATE_MONTH_ABBREVIATED = 0x50,
  FAMILY_DATE_NAMES_WRITTEN = 0x60,
  FAMILY_MONTH_AND_YEAR = 0x70,
  FAMILY_DATE_NUMERIC = 0x80,
  FAMILY_DAY_AND_MONTH = 0x90,
  FAMILY_DATE_LAST = 0x90,
  FAMILY_TIME_FIRST = 0xa0,
  FAMILY_TIME_SECONDS_AM_PM = 0xa0,
  FAMILY_TIME_AM_PM = 0xb0,
  FAMILY_TIME_SECONDS = 0xc0,
  FAMILY_TIME_MINUTES = 0xd0,
  FAMILY_TIME_LAST = 0xd0,
  FAMILY_PICTURE = 0xe0,  // shown through the style's compiled picture
  FAMILY_DATE_TIME = 0xf0,
};

// The family of a number-format word.
inline uint16_t format_family(uint16_t format) { return format & CELL_FORMAT_FAMILY; }
// The word with its family replaced; its other bits kept.
inline uint16_t format_with_family(uint16_t format, uint16_t family) {
  return static_cast<uint16_t>((format & ~CELL_FORMAT_FAMILY) | family);
}

// The families of a typed date (the date parser's form 1, 3 or 4 gives
// 0x50, 0x70 or 0x80) and of a typed time (the time parser's form 0 to 3).
inline uint16_t family_of_date_form(int date_form) {
  return static_cast<uint16_t>(FAMILY_DATE_FIRST + 16 * (date_form - 1));
}
inline uint16_t family_of_time_form(int time_form) {
  return static_cast<uint16_t>(FAMILY_TIME_FIRST + 16 * time_form);
}

// Ranges. A date family (0x50 to 0x90): cell entry keeps it for a typed
// date. A time family (0xa0 to 0xd0): kept for a typed time.
inline bool family_is_date(uint16_t family) {
  return family >= FAMILY_DATE_FIRST && family <= FAMILY_DATE_LAST;
}
inline bool family_is_time(uint16_t family) {
  return family >= FAMILY_TIME_FIRST && family <= FAMILY_TIME_LAST;
}
// A date family that shows a year (0x50 to 0x80; 0x90 shows day and
// month only): its numbers are whole serial dates, which a workbook that
// counts from 1904 shifts by the days between the two origins.
inline bool family_shows_year(uint16_t family) {
  return family >= FAMILY_DATE_FIRST && family < FAMILY_DATE_LAST;
}
// Any date or time family (0x50 to 0xd0, and 0xf0): the edit text of
// such a cell keeps its format.
inline bool family_is_date_or_time(uint16_t family) {
  return family >= FAMILY_DATE_FIRST && family != FAMILY_PICTURE;
}

#endif

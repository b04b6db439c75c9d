/*
 * Converts between a day number with a time fraction and calendar fields, and keeps both side by
 * side. A new number goes through FromDouble, which computes the fields; new fields go through
 * FromComponents, which carries them into a legal date and computes the number. Text and
 * comparison work from the fields, day counts and storage from the number, so a change to one side
 * needs its conversion. The names live in four shared lists that BuildNames must fill before the
 * getters return text.
 */
#include "vt/base/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "foundation/datetime.h"
#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtDateTime)

namespace {

// Every conversion to whole days or seconds adds half a second first.
constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2078;
constexpr double kLastDay = 65380.0;
// The day before 1 January of a year is year * 365, plus the leap days
// before the year, less this.
constexpr int kDayBase = 693500;

// Entry m - 1 holds the days of a common year before month m; entry 12 lets days_in subtract for
// December too.
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool is_leap(int year) { return year % 4 == 0; }

int days_in(int month, int year) {
  return kDaysBefore[month] - kDaysBefore[month - 1] + (month == 2 && is_leap(year));
}

bool year_in_range(int year) { return year >= kFirstYear && year <= kLastYear; }

// Leap days from 1900 up to the year (1900's counts for 1901 on).
int leap_days_before(int year) { return (year - 1897) / 4; }

// A value set from outside may be anything: past the int's range the
// count saturates, and NaN counts as 0.
int whole_days(double v) {
  // 2.999999 is within half a second of midnight and gives 3, not 2.
  const double shifted = std::trunc(v + kHalfSecond);
  if (!(shifted == shifted)) return 0;
  if (shifted >= 2147483647.0) return INT32_MAX;
  return shifted <= -2147483648.0 ? INT32_MIN : static_cast<int>(shifted);
}

// Days 1 and 8 both give 1. Day 0 gives 0, since -1 % 7 is -1, and so finds the empty name entry.
int day_of_week(int dayNumber) { return (dayNumber - 1) % 7 + 1; }

// Month and day names: entry 0 is empty; the day lists hold the week twice.
VtArray month_names, short_month_names, day_names, short_day_names;
bool names_built = false;

struct NameSource {
  VtArray *list;
  LenString *const *host;
  int count;  // host entries used
  int first;  // first host entry used
  int rounds;
};

// Month rows skip host entry 0 and weekday rows start at it; behind the empty entry both land from
// list index 1 on. Two rounds put the week at 1..7 and 8..14.
const NameSource kNameSources[] = {
    {&month_names, date_month_names, 12, 1, 1},
    {&short_month_names, date_month_abbrevs, 12, 1, 1},
    {&day_names, date_weekday_names, 7, 0, 2},
    {&short_day_names, date_weekday_abbrevs, 7, 0, 2},
};

int add_name(VtArray *list, const LenString *name) {
  VtString *text = vt_new<VtString>();
  if (text == nullptr) return VT_NO_MEMORY;
  // The first element of a host name is its length and the text follows it.
  const int status =
      name == nullptr ? VT_OK : text->SetTextN(reinterpret_cast<const char *>(name + 1), name[0]);
  const int added = status == VT_OK ? list->SetAt(list->GetSize(), text) : status;
  text->Release();  // the list holds the only reference now
  return added;
}

int fill_names(const NameSource &source) {
  int status = add_name(source.list, nullptr);
  for (int r = 0; r < source.rounds; r++) {
    for (int i = 0; i < source.count && status == VT_OK; i++) {
      status = add_name(source.list, source.host[source.first + i]);
    }
  }
  return status;
}

const char *name_at(const VtArray &list, int index) {
  const VtObject *entry = list.GetAt(index);
  return entry == nullptr ? "" : static_cast<const VtString *>(entry)->GetText();
}

}  // namespace

VtDateTime::VtDateTime()
    : value(0), year(0), month(0), day(0), dayOfWeek(0), hour(0), hour12(0), minute(0), second(0) {
  FromDouble();
}

VtDateTime::VtDateTime(double dayNumber) : VtDateTime() {
  value = dayNumber;
  FromDouble();
}

int VtDateTime::FromDouble() {
  // Negated so that NaN fails too. The test comes before any field is written, so a refused value
  // leaves the fields as they were.
  if (!(value >= 0 && value < kLastDay + 1)) return VT_OUT_OF_RANGE;
  int n = whole_days(value);
  dayOfWeek = day_of_week(n);
  // Four years are 1461 days, the leap year first. Day 366, 31 December 1900, gives 1460 / 1461 =
  // 0; day 367 gives 1464 / 1461 = 1, so 1901.
  const int y = (n - 1) * 4 / 1461;
  year = kFirstYear + y;
  n -= y * 365 + leap_days_before(year);
  const int leap = is_leap(year);
  // Finds the first month whose end reaches day n of the year. Day 61 of 1900 passes 31 and 59 +
  // 1, stops at March and leaves 61 - 59 - 1 = 1.
  month = 1;
  while (month < 12 && kDaysBefore[month] + (month >= 2 ? leap : 0) < n) month++;
  day = n - kDaysBefore[month - 1] - (month > 2 ? leap : 0);
  // The same half second as in whole_days, so a time that rounds up to midnight shows 00:00:00 on
  // the next day and not on the old one.
  const double f = value + kHalfSecond;
  const int s = static_cast<int>((f - std::trunc(f)) * 86400.0);
  hour = s / 3600;
  hour12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  minute = s / 60 % 60;
  second = s % 60;
  return VT_OK;
}

int VtDateTime::FromComponents() {
  if (year >= 0 && year <= 99) year = widen_two_digit_year(year);
  // Times are refused rather than carried. The year must be in range before months carry: month 13
  // of 1899 fails although it would reach January 1900.
  if (!year_in_range(year) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return VT_OUT_OF_RANGE;
  }
  // Each step that carries into the year checks it, so a huge month or
  // day ends early.
  for (; month > 12; month -= 12) {
    if (!year_in_range(++year)) return VT_OUT_OF_RANGE;
  }
  for (; month <= 0; month += 12) {
    if (!year_in_range(--year)) return VT_OUT_OF_RANGE;
  }
  // The month is within 1..12 from here on, as days_in needs. 31 February 2000 takes off 29 days
  // and becomes 2 March.
  while (day > days_in(month, year)) {
    day -= days_in(month, year);
    if (++month > 12) {
      month = 1;
      if (!year_in_range(++year)) return VT_OUT_OF_RANGE;
    }
  }
  while (day <= 0) {
    if (--month < 1) {
      month = 12;
      if (!year_in_range(--year)) return VT_OUT_OF_RANGE;
    }
    day += days_in(month, year);
  }
  // 1 March 1900 gives 693500 + 0 + 59 + 1 + 1 - 693500 = 61.
  const int days = year * 365 + leap_days_before(year) + kDaysBefore[month - 1] +
                   (is_leap(year) && month > 2) + day - kDayBase;
  value = days + ((hour * 60 + minute) * 60 + second) / 86400.0;
  if (!(value >= 1.0 && value <= kLastDay)) return VT_OUT_OF_RANGE;
  dayOfWeek = day_of_week(whole_days(value));
  // The cache stays whole: the 12-hour field follows the hour.
  hour12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  return VT_OK;
}

int VtDateTime::SetComponents(int y, int mo, int d, int h, int mi, int s) {
  year = y;
  month = mo;
  day = d;
  hour = h;
  minute = mi;
  second = s;
  return FromComponents();
}

// Writes through all eight pointers without a test, so none may be null.
void VtDateTime::GetComponents(int *y, int *mo, int *d, int *h, int *mi, int *s, int *weekday,
                               int *h12) const {
  *y = year;
  *mo = month;
  *d = day;
  *h = hour;
  *mi = minute;
  *s = second;
  *weekday = dayOfWeek;
  *h12 = hour12;
}

// The number is kept even when refused: GetDouble then returns it while the fields still show the
// earlier date. whole_days must therefore cope with NaN and huge values.
int VtDateTime::SetDouble(double dayNumber) {
  value = dayNumber;
  return FromDouble();
}

int VtDateTime::GetDouble(double *out) const {
  *out = value;
  return VT_OK;
}

int VtDateTime::GetDayNumber() const { return whole_days(value); }

// Counts from this value to the other, 2 from day 10 to day 12, the opposite sign to CompareValue.
// Both counts may be saturated, so the subtraction needs 64 bits.
int VtDateTime::DayDifference(const VtDateTime *other) const {
  const int64_t difference = int64_t{whole_days(other->value)} - whole_days(value);
  return static_cast<int>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}

// A failed SetComponents can leave a month outside 1..12, which must not index the table.
int VtDateTime::DaysInMonth() const { return month >= 1 && month <= 12 ? days_in(month, year) : 0; }

int VtDateTime::SetClock(bool withTime) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return VT_OUT_OF_RANGE;
  return SetComponents(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       withTime ? local.tm_hour : 0, withTime ? local.tm_min : 0,
                       withTime ? local.tm_sec : 0);
}

int VtDateTime::SetToday() { return SetClock(false); }

int VtDateTime::SetNow() { return SetClock(true); }

int VtDateTime::GetText(char *buffer, int *size) const {
  char scratch[80];
  // Six ints of at most 11 characters, five spaces and the terminator make 72 bytes, so scratch
  // holds whatever the fields contain.
  const int n = std::snprintf(scratch, sizeof scratch, "%04d %02d %02d %02d %02d %02d", year, month,
                              day, hour, minute, second);
  if (n < 0 || n >= static_cast<int>(sizeof scratch)) return VT_CONVERSION;
  return vt_put_text(scratch, n, buffer, size);
}

int VtDateTime::GetString(VtString *string) const {
  char buffer[33];
  int size = sizeof buffer;
  const int status = GetText(buffer, &size);
  return status != VT_OK ? status : string->SetTextN(buffer, size);
}

// The sign gives the order in time, but the size is no count of days. Fractions of a second take
// no part.
int VtDateTime::CompareValue(const VtDateTime *other) const {
  const int differences[] = {year - other->year, month - other->month,   day - other->day,
                             hour - other->hour, minute - other->minute, second - other->second};
  for (int d : differences) {
    if (d != 0) return d;
  }
  return 0;
}

bool VtDateTime::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         CompareValue(static_cast<const VtDateTime *>(other)) == 0;
}

int VtDateTime::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtDateTime *>(other));
}

int VtDateTime::CopyFrom(const VtObject *source) {
  // Derived classes are accepted too. The fields are copied, not computed again, so a refused
  // number keeps the fields it came with.
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto *them = static_cast<const VtDateTime *>(source);
  value = them->value;
  year = them->year;
  month = them->month;
  day = them->day;
  dayOfWeek = them->dayOfWeek;
  hour = them->hour;
  hour12 = them->hour12;
  minute = them->minute;
  second = them->second;
  return VT_OK;
}

// Stored form: the value as a double, then the VtValue part. The fields
// are computed again on reading.
int VtDateTime::WriteContents(VtArchive &archive) {
  archive.WriteDouble(value);
  if (archive.IsGood()) VtValue::Write(archive);
  return archive.GetStatus();
}

int VtDateTime::ReadContents(VtArchive &archive, int) {
  archive.ReadDouble(&value);
  if (!archive.IsGood()) return archive.GetStatus();
  // A stored number out of range becomes the archive's status, which skips the VtValue part and
  // fails the read.
  archive.SetStatus(FromDouble());
  if (archive.IsGood()) VtValue::Read(archive);
  return archive.GetStatus();
}

const char *VtDateTime::GetMonthName(int m) { return name_at(month_names, m); }
const char *VtDateTime::GetShortMonthName(int m) { return name_at(short_month_names, m); }
// Indexes run to 14 so that GetDayNameFrom can pass n + 7: n = -1 reads entry 6, and n = 3 reads
// entry 10, the same day as 3.
const char *VtDateTime::GetDayName(int d) { return name_at(day_names, d); }
const char *VtDateTime::GetShortDayName(int d) { return name_at(short_day_names, d); }

int VtDateTime::BuildNames() {
  if (names_built) return VT_OK;
  for (const NameSource &source : kNameSources) {
    const int status = fill_names(source);
    if (status != VT_OK) {
      // fill_names appends, so lists filled so far must be emptied or a later call would put names
      // at wrong indexes.
      ReleaseNames();
      return status;
    }
  }
  names_built = true;
  return VT_OK;
}

void VtDateTime::ReleaseNames() {
  for (const NameSource &source : kNameSources) source.list->RemoveAll();
  names_built = false;
}

// The library's date and time value: a day number with the time of day as
// its fraction, and the calendar fields computed from it. Day 1 is
// 1 January 1900 and every year divisible by 4 is a leap year, 1900 too,
// so from 1 March 1900 on the numbers equal the worksheet's serial dates
// and before it they are one day ahead of them. Values run from day 1 to
// the end of 2078 (day 65380).
//
// The month and day names are shared by all values: copied once from the
// host's name lists by BuildNames.
#ifndef VORLA_VT_BASE_DATE_TIME_H
#define VORLA_VT_BASE_DATE_TIME_H

#include "vt/base/value.h"

class VtDateTime : public VtValue {
  VT_CLASS(VtDateTime)

 public:
  VtDateTime();
  // The value, its fields computed; a value out of range leaves the
  // fields of day 0.
  explicit VtDateTime(double dayNumber);
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  void *GetData() override { return nullptr; }
  int GetDataSize() const override { return 0; }
  int GetCapacity() const override { return 0; }
  int GetDouble(double *out) const override;
  // "yyyy mm dd hh mm ss": nineteen characters.
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  int SetDouble(double dayNumber) override;
  // Text is not read: the value stays.
  int SetText(const char *) override { return 0; }
  bool IsDateTime() const override { return true; }
  // The first nonzero difference of year, month, day, hour, minute and
  // second (this minus other).
  virtual int CompareValue(const VtDateTime *other) const;

  // A year of 0..99 is widened by the host's two-digit-year window first;
  // months and days past their ends carry into the next ones. VT_OUT_OF_RANGE for a
  // field or a day number out of range.
  int SetComponents(int year, int month, int day, int hour, int minute, int second);
  void GetComponents(int *year, int *month, int *day, int *hour, int *minute, int *second,
                     int *dayOfWeek, int *hour12) const;
  double GetValue() const { return value; }
  int GetDayNumber() const;
  int DayDifference(const VtDateTime *other) const;
  int DaysInMonth() const;
  // The date of the local clock at midnight, resp. with its time.
  int SetToday();
  int SetNow();

  // The names; "" outside the lists. Day n + 7 is day n again.
  static const char *GetMonthName(int month);
  static const char *GetShortMonthName(int month);
  static const char *GetDayName(int dayOfWeek);
  static const char *GetShortDayName(int dayOfWeek);
  static const char *GetDayNameFrom(int n) { return GetDayName(n + 7); }
  static const char *GetShortDayNameFrom(int n) { return GetShortDayName(n + 7); }
  // Copies the host's month and day names once; VT_NO_MEMORY when a copy fails,
  // the lists left empty.
  static int BuildNames();
  static void ReleaseNames();

 private:
  int FromComponents();
  int FromDouble();
  int SetClock(bool withTime);

  double value;
  int year;
  int month;
  int day;
  int dayOfWeek;  // 1 Sunday .. 7 Saturday
  int hour;
  int hour12;  // 1..12
  int minute;
  int second;
};

#endif

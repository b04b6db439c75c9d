// The library's one set of national conventions: separators, currency,
// date and time patterns and the metric flag that the unit conversions
// read. The first environment built becomes the current one; the program
// never switches the process locale for it.
#ifndef VORLA_VT_LIB_ENVIRONMENT_H
#define VORLA_VT_LIB_ENVIRONMENT_H

#include "vt/base/archive.h"
#include "vt/base/object.h"
#include "vt/base/string_value.h"

// What a source of national settings answers. Numbers: 0 currency digits,
// 1 currency placement, 2 date order, 3 measurement system (1 for
// imperial), 4 negative-amount style, 5 24-hour clock, 6 leading zero of
// the hour. Texts, empty when not found: 7 AM, 8 PM, 9 currency symbol,
// 10 date separator, 11 decimal point, 12 list separator, 13 long date,
// 14 short date, 15 thousands separator, 16 time separator.
struct VtLocaleAnswers {
  static constexpr int kNumbers = 7;
  static constexpr int kTexts = 10;
  int numbers[kNumbers];
  const char *texts[kTexts];
};

// The answers of this system, which has no source of settings.
const VtLocaleAnswers &vt_no_locale_answers();

class VtEnvironment : public VtObject {
  VT_CLASS(VtEnvironment)

 public:
  // The initial settings with the answers of this system; current when
  // no other is (else "Two instances of VtEnvironment constructed" on
  // standard output, and this one stays apart).
  VtEnvironment();
  ~VtEnvironment() override;

  // Sets the fields the answers give over the current ones.
  int ApplyAnswers(const VtLocaleAnswers &answers);

  // The current environment, or null.
  static VtEnvironment *GetCurrent() { return current; }
  // The current environment's metric flag; false without one.
  static bool IsMetric() { return current != nullptr && current->metric != 0; }

  char thousandsSeparator;
  char decimalPoint;
  char listSeparator;
  int metric;
  VtString currencySymbol;
  int currencyDigits;
  VtString currencyPrefix;
  VtString currencySuffix;
  VtString negativePrefix;
  VtString negativeBeforeNumber;
  VtString negativeAfterNumber;
  VtString negativeSuffix;
  VtString shortDateFormat;
  VtString longDateFormat;
  char dateSeparator;
  int dateOrder;
  char timeSeparator;
  int use24Hour;
  VtString amText;
  VtString pmText;
  int hourLeadingZero;
  VtString shortTimeFormat;
  VtString longTimeFormat;
  char plusSign;
  char minusSign;
  char exponentUpper;
  char exponentLower;

 private:
  int ApplyNumbers(const int *numbers);
  int ApplyTexts(const char *const *texts);
  int BuildTimeFormats();

  static VtEnvironment *current;
};

#endif

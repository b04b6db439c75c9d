/*
 * Holds the separators, currency, date and time settings as built-in values overlaid with the
 * answers of a settings source. ApplyAnswers takes the numbers, then the texts, and builds the two
 * time formats last, because they draw on the clock flags, the separator and the AM/PM texts set
 * just before. The first instance registers itself as the current one and clears that pointer when
 * destroyed; an instance built meanwhile stays unregistered.
 */
#include "vt/lib/environment.h"

#include <cstdio>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtEnvironment)

VtEnvironment *VtEnvironment::current = nullptr;

namespace {

// Number keys first: the text keys' answers start at this key.
constexpr int kFirstTextKey = VtLocaleAnswers::kNumbers;
// The values run in the order of VtLocaleAnswers::texts, since ApplyTexts turns a key into an
// index by subtracting 7: kDecimal is 11 and reads texts[4].
enum TextKey {
  kAm = 7,
  kPm,
  kCurrency,
  kDateSeparator,
  kDecimal,
  kList,
  kLongDate,
  kShortDate,
  kThousands,
  kTimeSeparator
};

// A one-character answer replaces the separator; any other keeps it.
void take_separator(const char *answer, char *separator) {
  // The field holds one char, so "." is taken while "" and ". " leave it as it was.
  if (answer != nullptr && answer[0] != '\0' && answer[1] == '\0') *separator = answer[0];
}

// A date pattern as the formatter reads it: lower case, with double
// quotes for literal text.
int take_date_format(const char *answer, VtString *format) {
  if (answer == nullptr || answer[0] == '\0') return VT_OK;
  const int status = format->SetText(answer);
  if (status != VT_OK) return status;
  // Literal text is lowered too: D 'De' MMMM ends as d "de" mmmm once the quotes are replaced.
  format->ToLower();
  for (int i = 0; i < format->GetLength(); i++) {
    if (format->GetAt(i) == '\'') format->SetAt(i, '"');
  }
  return VT_OK;
}

}  // namespace

// The static lasts for the whole run, so the reference stays valid. Its texts are null, which
// ApplyTexts treats as not found.
const VtLocaleAnswers &vt_no_locale_answers() {
  static const VtLocaleAnswers none = {{0, 0, 0, 0, 0, 0, 0}, {}};
  return none;
}

VtEnvironment::VtEnvironment()
    : thousandsSeparator(','),
      decimalPoint('.'),
      listSeparator(','),
      metric(0),
      currencySymbol("$"),
      currencyDigits(2),
      shortDateFormat("mm/dd/yyyy"),
      longDateFormat("dddd, mmmm d, yyyy"),
      dateSeparator('/'),
      dateOrder(0),
      timeSeparator(':'),
      use24Hour(0),
      amText("AM"),
      pmText("PM"),
      hourLeadingZero(-1),
      shortTimeFormat("hh:mm AM/PM"),
      longTimeFormat("hh:mm:ss AM/PM"),
      plusSign('+'),
      minusSign('-'),
      exponentUpper('E'),
      exponentLower('e') {
  // Returning here also skips ApplyAnswers, so a second instance keeps metric 0 from the list
  // above, while the first ends with -1.
  if (current != nullptr) {
    std::fputs("Two instances of VtEnvironment constructed", stdout);
    return;
  }
  // A failed copy keeps the initial text of that field.
  ApplyAnswers(vt_no_locale_answers());
  current = this;
}

VtEnvironment::~VtEnvironment() {
  // Without the test, the end of a second instance would unregister the first.
  if (current == this) current = nullptr;
}

// Every step runs even after a failure; the first failing status is the one returned.
int VtEnvironment::ApplyAnswers(const VtLocaleAnswers &answers) {
  int status = ApplyNumbers(answers.numbers);
  const int texts = ApplyTexts(answers.texts);
  if (status == VT_OK) status = texts;
  const int formats = BuildTimeFormats();
  return status != VT_OK ? status : formats;
}

// Numbers have no "not found" value: a 0 overwrites its field too, so the constructor's
// hourLeadingZero of -1 becomes 0 under the empty answers.
int VtEnvironment::ApplyNumbers(const int *numbers) {
  currencyDigits = numbers[0];
  dateOrder = numbers[2];
  metric = numbers[3] != 1 ? -1 : 0;
  use24Hour = numbers[5] != 0 ? -1 : 0;
  hourLeadingZero = numbers[6] != 0 ? -1 : 0;
  int status = VT_OK;
  if (numbers[1] == 0) status = currencyPrefix.AssignString(&currencySymbol);
  if (numbers[4] == 0 && status == VT_OK) status = negativePrefix.SetText("(");
  if (numbers[4] == 0 && status == VT_OK) status = negativeSuffix.SetText(")");
  return status;
}

int VtEnvironment::ApplyTexts(const char *const *texts) {
  auto answer = [texts](int key) {
    const char *text = texts[key - kFirstTextKey];
    return text != nullptr ? text : "";
  };
  int status = VT_OK;
  if (answer(kAm)[0] != '\0') status = amText.SetText(answer(kAm));
  if (answer(kPm)[0] != '\0' && status == VT_OK) status = pmText.SetText(answer(kPm));
  if (answer(kCurrency)[0] != '\0' && status == VT_OK)
    status = currencySymbol.SetText(answer(kCurrency));
  // Separators need no string copy, so they are taken even when a text before them failed.
  take_separator(answer(kDateSeparator), &dateSeparator);
  take_separator(answer(kDecimal), &decimalPoint);
  take_separator(answer(kList), &listSeparator);
  if (status == VT_OK) status = take_date_format(answer(kLongDate), &longDateFormat);
  if (status == VT_OK) status = take_date_format(answer(kShortDate), &shortDateFormat);
  take_separator(answer(kThousands), &thousandsSeparator);
  take_separator(answer(kTimeSeparator), &timeSeparator);
  return status;
}

// "h:mm AM/PM" and "h:mm:ss AM/PM" from the separator and clock settings.
int VtEnvironment::BuildTimeFormats() {
  VtString tail;
  int status = VT_OK;
  if (use24Hour == 0) {
    status = tail.AppendChar(' ');
    if (status == VT_OK) status = tail.AppendString(&amText);
    if (status == VT_OK) status = tail.AppendChar('/');
    if (status == VT_OK) status = tail.AppendString(&pmText);
  } else if (!pmText.IsEmpty()) {
    status = tail.AppendChar(' ');
    if (status == VT_OK) status = tail.AppendString(&pmText);
  }
  VtString *formats[] = {&shortTimeFormat, &longTimeFormat};
  // Stops at the first failure, which can leave a format partly built. With a 12-hour clock, no
  // leading zero and the initial texts, the results are "h:mm AM/PM" and "h:mm:ss AM/PM".
  for (int i = 0; i < 2 && status == VT_OK; i++) {
    VtString *format = formats[i];
    status = format->SetText(hourLeadingZero != 0 ? "hh" : "h");
    if (status == VT_OK) status = format->AppendChar(timeSeparator);
    if (status == VT_OK) status = format->AppendText("mm");
    if (i == 1 && status == VT_OK) status = format->AppendChar(timeSeparator);
    if (i == 1 && status == VT_OK) status = format->AppendText("ss");
    if (status == VT_OK) status = format->AppendString(&tail);
  }
  return status;
}

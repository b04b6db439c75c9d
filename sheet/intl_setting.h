// The worksheet function that reports an international setting.
#ifndef VORLA_SHEET_INTL_SETTING_H
#define VORLA_SHEET_INTL_SETTING_H

struct ValueRecord;

// Reads `value` as a setting number and replaces it by that setting: 0 the
// character-set id; 1 to 4 the statement separator, list separator,
// decimal and thousands characters as one-character texts (empty for
// none); 5 and 6 the currency prefix and suffix; 7 the word of the date
// order; 8 to 16 the date and time pictures of number-format kinds 5 to
// 13; any other number the error value 16. 1, or 0 when the value is no
// number (it is then an error value). Texts go to the string heap.
int intl_setting_value(ValueRecord *value);

#endif

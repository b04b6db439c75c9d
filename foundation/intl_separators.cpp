#include "foundation/intl.h"

namespace {

// A list separator equal to the decimal character.
unsigned char list_apart_from_decimal(unsigned char decimal) { return decimal == ',' ? ';' : ','; }

// A thousands character equal to the decimal character.
unsigned char thousands_apart_from_decimal(unsigned char decimal) {
  return decimal == '.' ? ',' : '.';
}

// A statement separator equal to the list separator.
unsigned char statement_apart_from_list(unsigned char list, unsigned char decimal) {
  if (list == ';' && decimal != '|') return '|';
  return decimal == ';' ? ',' : ';';
}

// A statement separator equal to the decimal character: the first of ";",
// "|" and "." that neither the list separator nor the decimal character is
// (the last without a test).
unsigned char statement_apart_from_decimal(unsigned char list, unsigned char decimal) {
  if (list != ';' && decimal != ';') return ';';
  if (list != '|' && decimal != '|') return '|';
  return '.';
}

}  // namespace

void intl_repair_separators() {
  IntlSettings &s = intl;
  s.thousands_char = ',';
  if (s.list_separator == s.decimal_char) {
    s.list_separator = list_apart_from_decimal(s.decimal_char);
  }
  if (s.thousands_char == s.decimal_char) {
    s.thousands_char = thousands_apart_from_decimal(s.decimal_char);
  }
  if (s.statement_separator == s.list_separator) {
    s.statement_separator = statement_apart_from_list(s.list_separator, s.decimal_char);
  } else if (s.statement_separator == s.decimal_char) {
    s.statement_separator = statement_apart_from_decimal(s.list_separator, s.decimal_char);
  }
}

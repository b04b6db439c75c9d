// The numeric and money symbols of the client: decimal and thousands
// separators, the currency prefix and suffix, loaded once from DBMONEY or
// the client locale's rules (both read from the value context).
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_NUMERIC_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_NUMERIC_H

#include <cstdint>

enum { SQLVAL_SYMBOL_BYTES = 64, SQLVAL_CURRENCY_PART_BYTES = 28 };

struct NumericSymbols {
  char decimal_sep[SQLVAL_SYMBOL_BYTES + 1];
  int32_t decimal_len;  // display width of the separator
  char thousands_sep[SQLVAL_SYMBOL_BYTES + 1];
  int32_t thousands_len;  // bytes
  char currency_prefix[SQLVAL_CURRENCY_PART_BYTES + 1];
  char currency_suffix[SQLVAL_CURRENCY_PART_BYTES + 1];
  char currency_symbol[SQLVAL_SYMBOL_BYTES + 1];
  char money_decimal_sep[SQLVAL_SYMBOL_BYTES + 1];
  int32_t money_decimal_len;
  char money_thousands_sep[SQLVAL_SYMBOL_BYTES + 1];
  int32_t money_thousands_len;
  char positive_sign[SQLVAL_SYMBOL_BYTES + 1];
  char negative_sign[SQLVAL_SYMBOL_BYTES + 1];
  // international fraction digits, fraction digits, precedes (positive),
  // separated (positive), precedes (negative), separated (negative), sign
  // position (positive), sign position (negative)
  uint8_t format[8];
  int32_t load_state;  // 0 not loaded, 1 from DBMONEY, 2 from the locale
};

enum { SQLVAL_MONEY_FRAC_DIGITS = 1, SQLVAL_MONEY_PRECEDES = 2 };
enum { SQLVAL_SYMBOLS_FROM_DBMONEY = 1, SQLVAL_SYMBOLS_FROM_LOCALE = 2 };

// The symbols, loaded on first use.
const NumericSymbols *sqlval_numeric_symbols();
// Loads the symbols once (DBMONEY or the locale).
void sqlval_numeric_symbols_load();
// Marks the symbols for reloading, as a switch of locale does.
void sqlval_numeric_symbols_reset();
// The money fraction digits, at most 32.
int sqlval_frac_digits();

#endif

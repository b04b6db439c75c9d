/*
 * Builds the one shared set of numeric and money symbols on first use and hands out a pointer to
 * it. A load runs in a fixed order: the locale's values fill everything, then DBMONEY overrides
 * them or the locale's currency symbol becomes prefix or suffix, and last the symbols are checked
 * against the client's character set and measured. The load state decides whether a call loads
 * again; a reset only clears that state, and the next load overwrites the same storage, so
 * pointers handed out earlier then show the new symbols.
 */
#include "sqlclient/values/sqlval_numeric.h"

#include <cstring>

#include "locale/context.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Zeroed at start, so load_state begins as 0, not loaded.
NumericSymbols symbols;

enum { MAX_FRAC_DIGITS = 32 };

// Cuts at size - 1 bytes without regard to character boundaries; size must be at least 1.
void copy_symbol(char *out, const char *text, size_t size) {
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// Null and empty both take the fallback, so this serves only symbols that must not be empty.
const char *or_default(const char *value, const char *fallback) {
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

const char *text_or(const GlText &text, const char *fallback) {
  return text.text != nullptr && text.text[0] != '\0' ? text.text : fallback;
}

// The client locale's numeric and monetary conventions.
void load_from_conventions(const LocaleConv *conv) {
  // An empty separator is let through here; decimal_width later turns it into ".".
  copy_symbol(symbols.decimal_sep, text_or(conv->decimal_point, ""), sizeof symbols.decimal_sep);
  copy_symbol(symbols.thousands_sep, text_or(conv->thousands_sep, ""),
              sizeof symbols.thousands_sep);
  copy_symbol(symbols.currency_symbol, text_or(conv->currency_symbol, ""),
              sizeof symbols.currency_symbol);
  // Falls back on the plain separator, which must therefore be copied first; the thousands pair
  // below depends on the same order.
  copy_symbol(symbols.money_decimal_sep, text_or(conv->mon_decimal_point, symbols.decimal_sep),
              sizeof symbols.money_decimal_sep);
  copy_symbol(symbols.money_thousands_sep, text_or(conv->mon_thousands_sep, symbols.thousands_sep),
              sizeof symbols.money_thousands_sep);
  copy_symbol(symbols.positive_sign, text_or(conv->positive_sign, ""),
              sizeof symbols.positive_sign);
  copy_symbol(symbols.negative_sign, text_or(conv->negative_sign, ""),
              sizeof symbols.negative_sign);
  for (int i = 0; i < 8; ++i) symbols.format[i] = uint8_t(conv->monetary_numbers[i]);
}

void load_from_locale(const ValueContext *context) {
  if (context->conventions != nullptr) {
    load_from_conventions(context->conventions);
    return;
  }
  copy_symbol(symbols.decimal_sep, or_default(context->decimal_point, "."),
              sizeof symbols.decimal_sep);
  // Only a null pointer gives ",". An empty string is kept and means no grouping, unlike the
  // decimal point above, which may not be empty.
  copy_symbol(symbols.thousands_sep, context->thousands_sep ? context->thousands_sep : ",",
              sizeof symbols.thousands_sep);
  int has_symbol = context->currency_symbol != nullptr;
  copy_symbol(symbols.currency_symbol, has_symbol ? context->currency_symbol : "$",
              sizeof symbols.currency_symbol);
  copy_symbol(symbols.money_decimal_sep, symbols.decimal_sep, sizeof symbols.money_decimal_sep);
  copy_symbol(symbols.money_thousands_sep, symbols.thousands_sep,
              sizeof symbols.money_thousands_sep);
  copy_symbol(symbols.positive_sign, "+", sizeof symbols.positive_sign);
  copy_symbol(symbols.negative_sign, "-", sizeof symbols.negative_sign);
  // Without a currency symbol of its own the context's digits and position are passed over as
  // well: "$", 2 digits, symbol in front.
  int frac = has_symbol ? context->frac_digits : 2;
  symbols.format[0] = uint8_t(frac);
  symbols.format[SQLVAL_MONEY_FRAC_DIGITS] = uint8_t(frac);
  symbols.format[SQLVAL_MONEY_PRECEDES] = uint8_t(has_symbol ? !context->currency_follows : 1);
}

int is_digit(char c) { return c >= '0' && c <= '9'; }

// DBMONEY: front part, then '.' or ',' as the separator, then the back part.
void load_from_dbmoney(const char *text) {
  // "$." gives prefix "$" and separator '.'; ",DM" gives an empty prefix, separator ',' and suffix
  // "DM". Digits in the front part become '*', those in the back part are dropped, so neither part
  // can be mistaken for digits of the amount.
  char front[SQLVAL_CURRENCY_PART_BYTES + 1] = "";
  char back[SQLVAL_CURRENCY_PART_BYTES + 1] = "";
  size_t n = 0;
  const char *p = text;
  for (; *p != '\0' && *p != '.' && *p != ',' && n < SQLVAL_CURRENCY_PART_BYTES; p++)
    front[n++] = is_digit(*p) ? '*' : *p;
  front[n] = '\0';
  if (*p != '\0') {
    char sep[2] = {*p++, '\0'};
    copy_symbol(symbols.decimal_sep, sep, sizeof symbols.decimal_sep);
    copy_symbol(symbols.money_decimal_sep, sep, sizeof symbols.money_decimal_sep);
  }
  for (n = 0; *p != '\0' && n < SQLVAL_CURRENCY_PART_BYTES; p++)
    if (!is_digit(*p)) back[n++] = *p;
  back[n] = '\0';
  copy_symbol(symbols.currency_prefix, front, sizeof symbols.currency_prefix);
  copy_symbol(symbols.currency_suffix, back, sizeof symbols.currency_suffix);
  // The front part decides when both are given. With neither, the symbol and its position stay as
  // the locale set them.
  if (front[0] != '\0') {
    copy_symbol(symbols.currency_symbol, front, sizeof symbols.currency_symbol);
    symbols.format[SQLVAL_MONEY_PRECEDES] = 1;
  } else if (back[0] != '\0') {
    copy_symbol(symbols.currency_symbol, back, sizeof symbols.currency_symbol);
    symbols.format[SQLVAL_MONEY_PRECEDES] = 0;
  }
  // The thousands separator is chosen to differ from the decimal one, which may still be the
  // locale's if the setting names none.
  const char *thousands = std::strcmp(symbols.decimal_sep, ".") == 0 ? "," : ".";
  copy_symbol(symbols.thousands_sep, thousands, sizeof symbols.thousands_sep);
  copy_symbol(symbols.money_thousands_sep, thousands, sizeof symbols.money_thousands_sep);
  symbols.load_state = 1;
}

// Exactly one of prefix and suffix receives the symbol, so format must already be filled.
void currency_from_locale() {
  symbols.currency_prefix[0] = symbols.currency_suffix[0] = '\0';
  char *target =
      symbols.format[SQLVAL_MONEY_PRECEDES] ? symbols.currency_prefix : symbols.currency_suffix;
  // The size is spelled out because target is a pointer, and sizeof would give the pointer's size;
  // a longer symbol is cut to 28 bytes.
  copy_symbol(target, symbols.currency_symbol, SQLVAL_CURRENCY_PART_BYTES + 1);
  symbols.load_state = 2;
}

// A negative length from gl_mbslen marks text that is not valid in the locale. Without a locale
// every text passes.
bool is_character(LocaleContext *ctx, const char *text) {
  return ctx == nullptr || gl_mbslen(ctx, text) >= 0;
}

// A decimal separator's length is its display width: "." when it is no
// character of the client locale.
int32_t decimal_width(LocaleContext *ctx, char *separator) {
  // The size 2 is just room for "." and its NUL.
  if (separator[0] == '\0' || !is_character(ctx, separator)) copy_symbol(separator, ".", 2);
  // Without a locale every byte is a column.
  const int32_t width = ctx ? gl_mbs_width(ctx, separator, gl_mbslen(ctx, separator))
                            : int32_t(std::strlen(separator));
  // Callers can count on at least one column, even if the locale reports no width.
  return width > 0 ? width : 1;
}

// A thousands separator's length is its bytes: empty when no character.
int32_t thousands_bytes(LocaleContext *ctx, char *separator) {
  if (!is_character(ctx, separator)) separator[0] = '\0';
  return int32_t(std::strlen(separator));
}

void check_sign(LocaleContext *ctx, char *sign, const char *fallback) {
  if (sign[0] == '\0' || !is_character(ctx, sign)) copy_symbol(sign, fallback, 2);
}

// Must run last in a load, since it may replace symbols and the lengths have to describe the final
// ones.
void check_symbols(LocaleContext *ctx) {
  symbols.decimal_len = decimal_width(ctx, symbols.decimal_sep);
  symbols.money_decimal_len = decimal_width(ctx, symbols.money_decimal_sep);
  symbols.thousands_len = thousands_bytes(ctx, symbols.thousands_sep);
  symbols.money_thousands_len = thousands_bytes(ctx, symbols.money_thousands_sep);
  check_sign(ctx, symbols.positive_sign, "+");
  check_sign(ctx, symbols.negative_sign, "-");
}

}  // namespace

// Without a value context nothing is marked as loaded, so the next call tries again.
void sqlval_numeric_symbols_load() {
  if (symbols.load_state != 0) return;
  ValueContext *context = sqlval_context();
  if (context == nullptr) return;
  // Clears what an earlier load left, as the format bytes that load_from_locale does not set would
  // otherwise survive a reload.
  std::memset(&symbols, 0, sizeof symbols);
  load_from_locale(context);
  if (context->dbmoney != nullptr && context->dbmoney[0] != '\0')
    load_from_dbmoney(context->dbmoney);
  else
    currency_from_locale();
  check_symbols(sqlval_client_locale());
}

const NumericSymbols *sqlval_numeric_symbols() {
  sqlval_numeric_symbols_load();
  return &symbols;
}

void sqlval_numeric_symbols_reset() { symbols.load_state = 0; }

int sqlval_frac_digits() {
  // The format bytes are unsigned: a -1 stored there reads as 255 and ends up as 32.
  int digits = sqlval_numeric_symbols()->format[SQLVAL_MONEY_FRAC_DIGITS];
  return digits > MAX_FRAC_DIGITS ? MAX_FRAC_DIGITS : digits;
}

// International settings: the process-wide separators, currency texts, date
// order and date and time pictures that numbers, dates and script texts are
// read and written with; the font substitution table of the output devices;
// the product strings; and command 38, which changes them from scripts.
#ifndef VORLA_FOUNDATION_INTL_H
#define VORLA_FOUNDATION_INTL_H

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;

// Records

constexpr int INTL_CURRENCY_MAX = 7;    // characters of a currency text
constexpr int INTL_DATE_PICTURES = 5;   // kinds 5..9
constexpr int INTL_TIME_PICTURES = 4;   // kinds 10..13
constexpr int INTL_PICTURE_SLOTS = 11;  // kinds 5..15, slot = kind - 5

// The settings. Characters are bytes of the internal character set; 0 means
// none. Written by command 38 and start-up only.
struct IntlSettings {
  unsigned char decimal_char;                            // "."
  unsigned char thousands_char;                          // ","
  unsigned char list_separator;                          // ","
  unsigned char statement_separator;                     // ";"
  unsigned char currency_prefix[INTL_CURRENCY_MAX + 1];  // LenString, "$"
  unsigned char currency_suffix[INTL_CURRENCY_MAX + 1];  // LenString, empty
  int16_t date_order;  // 0 month/day/year, 1 day/month/year, 2 year/month/day
  // Heap LenStrings (or null) of the date and time pictures of number-format
  // kinds 5..15 (slot kind - 5; slot 9, the picture kind, is unused).
  LenString *pictures[INTL_PICTURE_SLOTS];
};

extern IntlSettings intl;

// One entry of the font substitution list, newest first. Style bits: bit 0
// bold, bit 1 italic.
struct FontSubstitution {
  LenString *font_name;    // owned: the font asked for
  LenString *replacement;  // owned: the font used instead
  unsigned char condition_style;
  unsigned char condition_mask;
  bool has_condition;
  unsigned char result_style;
  unsigned char result_mask;
  bool has_result;
  FontSubstitution *next;
};

extern FontSubstitution *font_substitutions;

// Product strings, LenStrings with a trailing NUL.
struct ProductStrings {
  unsigned char name[257];          // "VorlaPro"
  unsigned char tools_name[257];    // "KQTools"
  unsigned char dir_variable[257];  // "VORLA3"
  unsigned char version_text[257];
  double version;
};

extern ProductStrings product_strings;

// Argument readers of command 38: the statement argument decoders of the
// script subsystem. A table so that the command can be driven by other
// readers.
struct IntlArgReaders {
  int (*as_string)(const unsigned char **cursor, LenString *out);
  int (*as_int16)(const unsigned char **cursor, int16_t *out);
  // The value; a text also into `text` (room for 256 bytes).
  int (*as_value)(const unsigned char **cursor, ValueRecord *out, LenString *text);
};

// Setting and reading

// The currency texts as LenStrings.
const LenString *intl_currency_prefix();
const LenString *intl_currency_suffix();
// The date or time picture of number-format kind 5..15, or null.
const LenString *intl_picture_for_kind(int kind);
// Stores a copy of `text` as the picture of `slot` (kind - 5), reusing the
// block when it fits. 1, or 0 with error 21 and the old picture kept.
int intl_set_picture(int slot, const LenString *text);
// Numbers written for other programs (DIF, SYLK) carry a point whatever
// the user's decimal character: holds it at "." while the guard lives.
struct IntlPointGuard {
  unsigned char saved = intl.decimal_char;
  IntlPointGuard() { intl.decimal_char = '.'; }
  ~IntlPointGuard() { intl.decimal_char = saved; }
  IntlPointGuard(const IntlPointGuard &) = delete;
  IntlPointGuard &operator=(const IntlPointGuard &) = delete;
};

// Frees the pictures and restores every setting to its initial value.
void intl_reset();

// Set one separator, keeping the separators apart (0 = none clashes with
// nothing). 1 on success; 0 with error 900 (decimal), 903 (thousands),
// 902 (list) or 901 (statement) and the old value kept. The formula lexer
// reads the list separator from here.
int intl_set_decimal_char(unsigned char c);
int intl_set_thousands_char(unsigned char c);
int intl_set_list_separator(unsigned char c);
int intl_set_statement_separator(unsigned char c);
// Turns a character argument into a character: a text gives its first
// character (empty: 0; more than one character when `single` is set: error
// 905); a number gives that code (0..255, else error 12; codes up to 32
// give 0); any other kind is error 12. 1 with *out set, or 0 with the error
// posted.
int intl_char_from_value(const ValueRecord *value, const LenString *text, bool single,
                         unsigned char *out);
// Sets the currency prefix or suffix: at most 7 characters, else error 904
// and the old text kept.
int intl_set_currency_prefix(const LenString *text);
int intl_set_currency_suffix(const LenString *text);
// Sets the date order 0..2; a larger value gives 0 and changes nothing.
int intl_set_date_order(int order);
// Start-up's repair of the separators as configured (the platform gives
// no locale texts): the thousands character becomes ",", then the list
// separator, the thousands character and the statement separator each
// move aside from a separator they clash with. Posts nothing.
void intl_repair_separators();

// Font substitutions

// Puts a new entry at the head of the list; names are copied. With a
// condition or result text, that text's style letters give the bits and the
// mask. 1, or 0 (out of memory: error 21, nothing added).
int font_subst_add(const LenString *font_name, const LenString *replacement,
                   const LenString *condition, const LenString *result);
// Frees the whole list (at exit).
void font_subst_free_all();

// Process settings kept beside

// Sets the application window's title resource to a C-string copy of the
// text, freeing the previous one; an empty text changes nothing. 1 or 0.
int intl_set_window_title(const LenString *title);
// Sets the environment variable name=value; 0 when the system refuses.
int intl_set_environment(const char *name, const char *value);

// Product strings

// Fills the product strings from core messages 1901, 1911, 1941 and 1981
// (plus the product variant), reads the version number, and sets the
// application option word (all bits; for variant 0 the two lowest cleared).
void intl_load_product_strings();

// Command 38

// Executes the international settings command on its argument bytes (after
// the command number), read with `readers` (the script's statement argument
// decoders when a script runs it). 1 on success, 0 on failure with the
// error posted where it matters.
int intl_command_with(const unsigned char *args, const IntlArgReaders *readers);

#endif

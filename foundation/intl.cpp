/*
 * Keeps the process-wide settings for separators, currency texts, date and time pictures, font
 * substitutions and product strings, and changes them from encoded script commands.
 * intl_command_with reads a sub-command byte, then takes the arguments through the caller's
 * readers and hands them to a setter. The setters check their input before they store it, so a
 * refused value leaves the old setting in place. They return 1 for success and 0 for failure,
 * though not every failure reports an error. Product strings are loaded separately, through the
 * message table and the hooks.
 */
#include "foundation/intl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/collate.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/value.h"

namespace {

// Sub-commands of command 38; the numbers are compiled into scripts.
enum IntlSubcommand {
  INTL_DATE_PICTURE = 0,
  INTL_TIME_PICTURE = 5,
  INTL_DECIMAL = 6,
  INTL_THOUSANDS = 7,
  INTL_LIST_SEPARATOR = 8,
  INTL_CURRENCY_PREFIX = 9,
  INTL_CURRENCY_SUFFIX = 10,
  INTL_DATE_ORDER = 11,
  INTL_STATEMENT_SEPARATOR = 12,
  INTL_FONT_SUBST = 13,
  INTL_COLLATION = 14,
  INTL_COLLATION_MODE = 15,
  INTL_FONT_SUBST_OPTIONS = 16,
  // Numbers without an entry here, such as 17 and 19, reach the default case of intl_command_with
  // and are reported as unknown.
  INTL_WINDOW_TITLE = 18,
  INTL_ENVIRONMENT = 20,
};

// Options of sub-command 16, each followed by a text.
enum { SUBST_REPLACEMENT = 1, SUBST_CONDITION = 2, SUBST_RESULT = 3 };

// Product-string messages, each plus the product variant.
enum {
  // The variant is added to each number, so variant 0 reads message 1901 for the name and variant
  // 1 reads 1902.
  MSG_PRODUCT_NAME = 1901,
  MSG_TOOLS_NAME = 1911,
  MSG_DIR_VARIABLE = 1941,
  MSG_VERSION = 1981,
};

// Style bits that font substitution uses.
constexpr unsigned char kSubstStyleBits = 0x03;  // bold, italic

// The picture slots start null, and intl_reset restores everything with one assignment from this
// value.
constexpr IntlSettings kInitialSettings = {'.', ',', ',', ';', {1, '$'}, {0}, 0, {}};

// Stores a LenString into a fixed field the caller checked it fits.
void set_fixed_pstr(unsigned char *field, const LenString *text) {
  // The first byte is the length, so the copy takes length + 1 bytes: a text of 2 characters
  // copies 3. No NUL is added.
  memcpy(field, text, text[0] + 1u);
}

// Copies a LenString into a 257-byte product field with a trailing NUL.
void set_product_field(unsigned char *field, const LenString *text) {
  memcpy(field, text, text[0] + 1u);
  // A text of 255 characters puts the NUL at index 256, the last byte of the field.
  field[text[0] + 1] = 0;
}

// The reading state of one command: the cursor and the readers.
struct IntlArgs {
  // The readers get the address of this cursor and move it past what they take, so arguments must
  // be read in the order they are encoded. No end is stored: the bytes must hold a complete
  // command.
  const unsigned char *cursor;
  const IntlArgReaders *readers;

  int string(LenString *out) { return readers->as_string(&cursor, out); }
  int int16(int16_t *out) { return readers->as_int16(&cursor, out); }
  int value(ValueRecord *out, LenString *text) { return readers->as_value(&cursor, out, text); }
  unsigned char byte() { return *cursor++; }
};

// Reads a character argument. `single`: a text of more than one character
// is refused.
int read_char_arg(IntlArgs &args, bool single, unsigned char *out) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  // Set empty first, so the text is valid even if the reader yields a value without text.
  text[0] = 0;
  if (!args.value(&value, text)) return 0;
  int ok = intl_char_from_value(&value, text, single, out);
  // Cleared after the conversion, which still needs the tag, and on refusal as well as success.
  val_clear(&value);
  return ok;
}

// A currency text: a text as it stands, or a number as one character.
int read_currency_arg(IntlArgs &args, LenString *out) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (!args.value(&value, text)) return 0;
  int ok = 1;
  // The text is copied at full length, so `out` needs room for any LenString; the currency setter
  // checks the length limit afterwards.
  if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT) {
    memcpy(out, text, text[0] + 1u);
  } else {
    unsigned char c = 0;
    // Number 36 becomes the text "$" with length 1. A number that maps to 0, such as 32, becomes
    // an empty text, which removes the currency sign.
    ok = intl_char_from_value(&value, text, false, &c);
    out[0] = c != 0 ? 1 : 0;
    out[1] = c;
  }
  val_clear(&value);
  return ok;
}

// Sub-commands 0 and 5: picture `number` (1..count) of a family starting
// at slot `first`.
int command_picture(IntlArgs &args, int first, int count) {
  int16_t number;
  LenString text[PSTR_MAX_LEN + 2];
  if (!args.int16(&number) || !args.string(text)) return 0;
  if (number < 1 || number > count) return 0;
  // Script numbers count from 1 and slots from 0. Time pictures follow the date pictures, so time
  // picture 1 lands in slot INTL_DATE_PICTURES.
  return intl_set_picture(first + number - 1, text);
}

// Sub-command 16: a font name, then option bytes with their texts, then 0.
int command_font_subst_options(IntlArgs &args) {
  LenString name[PSTR_MAX_LEN + 2];
  LenString replacement[PSTR_MAX_LEN + 2];
  LenString condition[PSTR_MAX_LEN + 2];
  LenString result[PSTR_MAX_LEN + 2];
  // The flags tell a missing option from an empty text; the buffers hold nothing usable until
  // their flag is set.
  bool has_replacement = false, has_condition = false, has_result = false;
  if (!args.string(name)) return 0;
  for (unsigned char option; (option = args.byte()) != 0;) {
    LenString *target = nullptr;
    if (option == SUBST_REPLACEMENT) {
      target = replacement;
      has_replacement = true;
    } else if (option == SUBST_CONDITION) {
      target = condition;
      has_condition = true;
    } else if (option == SUBST_RESULT) {
      target = result;
      has_result = true;
    }
    // An option byte outside 1 to 3 has no target, so no text is read for it and the next byte is
    // taken as an option. If an option is repeated, its last text wins.
    if (target != nullptr && !args.string(target)) return 0;
  }
  // Without a replacement the font keeps its name and only its style moves.
  return font_subst_add(name, has_replacement ? replacement : name,
                        has_condition ? condition : nullptr, has_result ? result : nullptr);
}

// Sub-command 20: name, 0 byte, value, 0 byte.
int command_environment(IntlArgs &args) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!args.string(name)) return 0;
  if (args.byte() != 0) {
    report_error(ERR_BAD_ENVIRONMENT);
    return 0;
  }
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (!args.value(&value, text)) return 0;
  // Room for any double with six decimals.
  char value_text[PSTR_MAX_LEN + 400];
  int ok = 1;
  // Numbers are written with six decimals, so 3 becomes "3.000000"; any other kind of value is
  // refused.
  if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT)
    pstr_to_c_buf(text, value_text);
  else if (value.tag == VAL_NUMBER)
    snprintf(value_text, sizeof value_text, "%.6f", value.number);
  else
    ok = 0;
  val_clear(&value);
  // The closing 0 byte is checked before the environment is touched, so a malformed command
  // changes nothing.
  if (!ok || args.byte() != 0) {
    report_error(ERR_BAD_ENVIRONMENT);
    return 0;
  }
  char name_text[PSTR_MAX_LEN + 2];
  pstr_to_c_buf(name, name_text);
  return intl_set_environment(name_text, value_text);
}

// Accepts only an array as the collation table. The value is cleared here whether it was loaded or
// refused, and the text buffer serves only to satisfy the reader.
int command_collation(IntlArgs &args) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  if (!args.value(&value, text)) return 0;
  int ok = 0;
  if (value.tag == VAL_ARRAY)
    ok = collate_load(&value);
  else
    report_error(ERR_NOT_AN_ARRAY);
  val_clear(&value);
  return ok;
}

}  // namespace

IntlSettings intl = kInitialSettings;
// Head of a singly linked list, newest entry first. The list owns its entries and both names in
// each.
FontSubstitution *font_substitutions = nullptr;
// The first byte of each text is its length and must match the characters after it. These texts
// stay in use where no message replaces them.
ProductStrings product_strings = {{8, 'V', 'o', 'r', 'l', 'a', 'P', 'r', 'o'},
                                  {7, 'K', 'Q', 'T', 'o', 'o', 'l', 's'},
                                  {6, 'V', 'O', 'R', 'L', 'A', '3'},
                                  {0},
                                  0};

// Setting and reading

const LenString *intl_currency_prefix() { return intl.currency_prefix; }

const LenString *intl_currency_suffix() { return intl.currency_suffix; }

// Kinds start at 5: kind 5 is slot 0, and kind 4 gives slot -1 and so null. A slot whose picture
// was never set is null too, so callers must test the result.
const LenString *intl_picture_for_kind(int kind) {
  int slot = kind - 5;
  if (slot < 0 || slot >= INTL_PICTURE_SLOTS) return nullptr;
  return intl.pictures[slot];
}

int intl_set_picture(int slot, const LenString *text) {
  if (slot < 0 || slot >= INTL_PICTURE_SLOTS) return 0;
  return pstr_assign(&intl.pictures[slot], text);
}

void intl_reset() {
  // The pictures are freed first, because the assignment below overwrites their pointers and would
  // leak the texts. Font substitutions and product strings are not reset.
  for (LenString *&picture : intl.pictures) mem_free_and_null(&picture);
  intl = kInitialSettings;
}

// The decimal character must differ from the other three separators, but 0 means none and never
// clashes. To swap a '.' decimal with a ',' thousands character, set thousands to 0, then decimal
// to ',', then thousands to '.'; going directly is refused at either end. The list and statement
// separators must not be ',' at that time.
int intl_set_decimal_char(unsigned char c) {
  if (c != 0 &&
      (c == intl.thousands_char || c == intl.list_separator || c == intl.statement_separator)) {
    report_error(ERR_DECIMAL_CLASH);
    return 0;
  }
  intl.decimal_char = c;
  return 1;
}

// Only the decimal character is compared, so the thousands character may equal the list or
// statement separator.
int intl_set_thousands_char(unsigned char c) {
  if (c != 0 && c == intl.decimal_char) {
    report_error(ERR_THOUSANDS_CLASH);
    return 0;
  }
  intl.thousands_char = c;
  return 1;
}

int intl_set_list_separator(unsigned char c) {
  if (c != 0 && (c == intl.decimal_char || c == intl.statement_separator)) {
    report_error(ERR_LIST_CLASH);
    return 0;
  }
  intl.list_separator = c;
  return 1;
}

// Together with intl_set_list_separator this keeps the list and statement separators apart,
// whichever is set last.
int intl_set_statement_separator(unsigned char c) {
  if (c != 0 && (c == intl.decimal_char || c == intl.list_separator)) {
    report_error(ERR_STATEMENT_CLASH);
    return 0;
  }
  intl.statement_separator = c;
  return 1;
}

int intl_char_from_value(const ValueRecord *value, const LenString *text, bool single,
                         unsigned char *out) {
  // Text gives its first character as it stands, even a space, and an empty text gives 0, meaning
  // none. `out` is written only when the result is 1.
  if (value->tag == VAL_HEAP_TEXT || value->tag == VAL_OWNED_TEXT) {
    if (single && text[0] > 1) {
      report_error(ERR_SEPARATOR_TOO_LONG);
      return 0;
    }
    *out = text[0] > 0 ? text[1] : 0;
    return 1;
  }
  if (value->tag == VAL_NUMBER) {
    double code = value->number;
    // Codes truncate toward zero; NaN fails the range test.
    if (!(code > -1 && code < 256)) {
      report_error(ERR_WRONG_ARGUMENT_KIND);
      return 0;
    }
    // Control codes and the space count as none here, unlike in text: 44 gives ',', 32 gives 0,
    // and 255.9 truncates to 255.
    int c = static_cast<int>(code);
    *out = c <= ' ' ? 0 : static_cast<unsigned char>(c);
    return 1;
  }
  report_error(ERR_WRONG_ARGUMENT_KIND);
  return 0;
}

int intl_set_currency_prefix(const LenString *text) {
  // The check must precede the copy, since set_fixed_pstr writes the whole text into a field of
  // fixed size.
  if (text[0] > INTL_CURRENCY_MAX) {
    report_error(ERR_CURRENCY_TOO_LONG);
    return 0;
  }
  set_fixed_pstr(intl.currency_prefix, text);
  return 1;
}

int intl_set_currency_suffix(const LenString *text) {
  if (text[0] > INTL_CURRENCY_MAX) {
    report_error(ERR_CURRENCY_TOO_LONG);
    return 0;
  }
  set_fixed_pstr(intl.currency_suffix, text);
  return 1;
}

int intl_set_date_order(int order) {
  // Refused without an error report, so the caller sees only the 0.
  if (order < 0 || order > 2) return 0;
  intl.date_order = static_cast<int16_t>(order);
  return 1;
}

// Font substitutions

int font_subst_add(const LenString *font_name, const LenString *replacement,
                   const LenString *condition, const LenString *result) {
  // The entry starts zeroed, so both has_ flags are false until a style text is given.
  auto *entry = static_cast<FontSubstitution *>(mem_alloc_zero(sizeof(FontSubstitution)));
  if (entry == nullptr) return 0;
  entry->font_name = pstr_dup(font_name);
  entry->replacement = pstr_dup(replacement);
  if (entry->font_name == nullptr || entry->replacement == nullptr) {
    mem_free_and_null(&entry->font_name);
    mem_free_and_null(&entry->replacement);
    mem_free_and_null(&entry);
    return 0;
  }
  // Without a style text, all mask bits stay set.
  entry->condition_mask = 0xFF;
  entry->result_mask = 0xFF;
  // Style texts are read from a copy: reading uses up the length byte.
  LenString copy[PSTR_MAX_LEN + 2];
  uint8_t style, mask;
  if (condition != nullptr) {
    memcpy(copy, condition, condition[0] + 1u);
    foundation_hooks.parse_style_letters(copy, &style, &mask);
    entry->condition_style = style & kSubstStyleBits;
    // Only the bold and italic bits may be cleared in the mask: ~0x03 is 0xFC, so a parsed mask of
    // 0x00 becomes 0xFC and 0xFE stays 0xFE.
    entry->condition_mask = mask | static_cast<uint8_t>(~kSubstStyleBits);
    entry->has_condition = true;
  }
  if (result != nullptr) {
    memcpy(copy, result, result[0] + 1u);
    foundation_hooks.parse_style_letters(copy, &style, &mask);
    entry->result_style = style & kSubstStyleBits;
    entry->result_mask = mask | static_cast<uint8_t>(~kSubstStyleBits);
    entry->has_result = true;
  }
  // Linked only once the entry is complete, so a failed allocation never leaves a partial entry in
  // the list. Going in at the head places it before older entries for the same font.
  entry->next = font_substitutions;
  font_substitutions = entry;
  return 1;
}

void font_subst_free_all() {
  while (font_substitutions != nullptr) {
    FontSubstitution *entry = font_substitutions;
    // The head moves on before the entry is freed, because next lies inside that entry.
    font_substitutions = entry->next;
    mem_free_and_null(&entry->font_name);
    mem_free_and_null(&entry->replacement);
    mem_free_and_null(&entry);
  }
}

// Process settings kept beside

int intl_set_window_title(const LenString *title) {
  // An empty title is accepted as success and leaves the window's title alone.
  if (title[0] == 0) return 1;
  return foundation_hooks.set_window_title(title);
}

// An existing variable is replaced. setenv rejects an empty name or one that contains '=', which
// returns 0 here.
int intl_set_environment(const char *name, const char *value) {
  // setenv copies both texts, so nothing has to outlive the call.
  return setenv(name, value, 1) == 0 ? 1 : 0;
}

// Product strings

void intl_load_product_strings() {
  // Run this after the shell has installed its hooks; the quiet default answers 0, which would
  // select the messages of variant 0.
  const int variant = foundation_hooks.product_variant();
  struct {
    int message;
    unsigned char *field;
  } const fields[] = {
      {MSG_PRODUCT_NAME, product_strings.name},
      {MSG_TOOLS_NAME, product_strings.tools_name},
      {MSG_DIR_VARIABLE, product_strings.dir_variable},
      {MSG_VERSION, product_strings.version_text},
  };
  for (const auto &f : fields) {
    // A message the commands file lacks leaves the built-in text.
    const LenString *text = msg_lookup(f.message + variant);
    if (text != nullptr && text[0] > 0) set_product_field(f.field, text);
  }
  // Skips the length byte to read the version as a C string; the NUL from set_product_field ends
  // it. This must follow the loop, which may replace the text.
  const char *version = reinterpret_cast<const char *>(product_strings.version_text + 1);
  text_to_real(&version, &product_strings.version);
  foundation_hooks.set_option_word(variant == 0 ? 0xFFFC : 0xFFFF);
}

// Command 38

int intl_command_with(const unsigned char *bytes, const IntlArgReaders *readers) {
  // The cursor is a local copy, so the caller does not learn how far the command was read.
  IntlArgs args{bytes, readers};
  const unsigned char subcommand = args.byte();
  unsigned char c;
  LenString text[PSTR_MAX_LEN + 2];
  LenString second[PSTR_MAX_LEN + 2];
  int16_t number;

  switch (subcommand) {
    case INTL_DATE_PICTURE:
      return command_picture(args, 0, INTL_DATE_PICTURES);
    case INTL_TIME_PICTURE:
      return command_picture(args, INTL_DATE_PICTURES, INTL_TIME_PICTURES);
    case INTL_DECIMAL:
      // The && keeps `c` from being used when reading failed, as it is then unset.
      return read_char_arg(args, true, &c) && intl_set_decimal_char(c);
    case INTL_THOUSANDS:
      return read_char_arg(args, true, &c) && intl_set_thousands_char(c);
    case INTL_LIST_SEPARATOR:
      return read_char_arg(args, true, &c) && intl_set_list_separator(c);
    case INTL_STATEMENT_SEPARATOR:
      return read_char_arg(args, true, &c) && intl_set_statement_separator(c);
    case INTL_CURRENCY_PREFIX:
      return read_currency_arg(args, text) && intl_set_currency_prefix(text);
    case INTL_CURRENCY_SUFFIX:
      return read_currency_arg(args, text) && intl_set_currency_suffix(text);
    case INTL_DATE_ORDER:
      // The order is one raw byte in the command, not an encoded value, so no reader is involved.
      return intl_set_date_order(args.byte());
    case INTL_FONT_SUBST:
      if (!args.string(text) || !args.string(second)) return 0;
      return font_subst_add(text, second, nullptr, nullptr);
    case INTL_COLLATION:
      return command_collation(args);
    case INTL_COLLATION_MODE:
      if (!args.int16(&number)) return 0;
      // Modes outside -2 to 2 fail without an error report and leave the current mode unchanged.
      if (number < -2 || number > 2) return 0;
      collate_set_mode(number);
      return 1;
    case INTL_FONT_SUBST_OPTIONS:
      return command_font_subst_options(args);
    case INTL_WINDOW_TITLE:
      return args.string(text) && intl_set_window_title(text);
    case INTL_ENVIRONMENT:
      return command_environment(args);
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      return 0;
  }
}

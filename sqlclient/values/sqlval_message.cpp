/*
 * Turns a message number into text, a full length and a status, with substitute text when the
 * lookup fails. The public calls meet in sqlval_message_get_in, which checks that the locale is
 * ready, locates the number in its message file and reads the text found there. Locating leaves
 * the text's offset in the shared value context and reading uses it, so no other lookup may come
 * between the two.
 */
#include "sqlclient/values/sqlval_message.h"

#include <algorithm>
#include <cstring>

#include "foundation/format_text.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_msgfile.h"

namespace {

// The homes of the two fallback texts; their own lookups never recurse.
constexpr int32_t kCannotOpenText = 32765;
constexpr int32_t kUnknownNumberText = 32766;

struct BuiltinText {
  int code;
  const char *text;
};

// Locale errors have texts of their own: their files may be unreadable
// for the very reason they report.
const BuiltinText kLocaleTexts[] = {
    {-23101, "Unable to load locale categories."},
    {-23102, "Memory allocation failed during locale processing."},
    {-23104, "Error opening required code-set conversion object file."},
    {-23108, "An error occurred during locale structure creation."},
    {-23110, "An error occurred during environment variable processing."},
    {-23111, "Internal error.  Illegal argument for locale initialization."},
    {-23115, "Code sets of the locale categories are not the same."},
    {-1212, "Date conversion format must contain a month, day, and year component."},
};

// The size test must come first: size - 1 is cast to an unsigned type, where a size of 0 would
// become a huge limit. A size of 10 takes at most 9 bytes and the NUL.
void copy_cut(char *out, int size, const char *text) {
  if (size <= 0) return;
  const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void set_length(int *length, int value) {
  if (length != nullptr) *length = value;
}

// Returns `code` whether or not the table lists it. The length is that of the whole text, even
// when the copy is cut.
int locale_error_text(int code, char *out, int size, int *length) {
  for (const BuiltinText &entry : kLocaleTexts) {
    if (entry.code != code) continue;
    copy_cut(out, size, entry.text);
    set_length(length, static_cast<int>(std::strlen(entry.text)));
  }
  return code;
}

// The fallback for a failed lookup of `number`: the template from its own
// number (or the built-in one), filled with typed arguments only, so that
// a template from a file can never read what it was not given.
int fallback_text(int32_t number, int error, char *out, int size, int *length, const char *locale) {
  const bool cannot_open = error == SQLVAL_MSG_CANNOT_OPEN;
  char pattern[SQLVAL_MSG_TEXT_MAX];
  const int32_t home = cannot_open ? kCannotOpenText : kUnknownNumberText;
  // Any nonzero result, a cut template included, selects the built-in pattern.
  if (sqlval_message_get_in(home, pattern, sizeof pattern, nullptr, locale) != 0)
    std::strcpy(pattern,
                cannot_open ? "Cannot open file '%s'\n" : "Unknown error message number '%d'\n");
  int written = 0;
  if (size > 0) {
    written = cannot_open ? format_text(out, static_cast<size_t>(size), pattern,
                                        sqlval_msgfile_name_of(number))
                          : format_text(out, static_cast<size_t>(size), pattern, number);
  }
  set_length(length, written);
  return error;
}

// A text of 20 bytes with size 10 gives 9 bytes, *length 20 and SQLVAL_MSG_CUT, so a caller can
// allocate 21 and ask again. A text of exactly 10 bytes is cut too, as the NUL needs the last
// place.
int read_text(int text_length, char *out, int size, int *length) {
  set_length(length, text_length);
  if (size <= 0) return SQLVAL_MSG_CUT;
  const int count = std::min(text_length, size - 1);
  if (sqlval_message_read(out, count) != count) {
    out[0] = '\0';
    return SQLVAL_MSG_BAD_INDEX;
  }
  out[count] = '\0';
  return text_length < size ? 0 : SQLVAL_MSG_CUT;
}

}  // namespace

int sqlval_message_get_in(int32_t number, char *out, int size, int *length, const char *locale) {
  const int not_ready = sqlval_locale_not_ready();
  if (not_ready != 0) return locale_error_text(not_ready, out, size, length);
  int text_length = 0;
  const int result = sqlval_message_locate(number, locale, &text_length);
  if (result == 0) return read_text(text_length, out, size, length);
  if (number == kCannotOpenText || number == kUnknownNumberText) return -1;
  return fallback_text(number, result, out, size, length, locale);
}

int sqlval_message_get(int32_t number, char *out, int size, int *length) {
  return sqlval_message_get_in(number, out, size, length, nullptr);
}

const char *sqlval_message_cached(int32_t number) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return nullptr;
  MessageFileState *state = &context->messages;
  if (number == 0 || number != state->text_number) {
    // Cleared first because a lookup can return without writing the buffer, as one for 32765 does
    // when it cannot be located. The status is dropped, so a fallback text is kept like any other.
    state->text[0] = '\0';
    sqlval_message_get(number, state->text, sizeof state->text, nullptr);
    state->text_number = number;
  }
  return state->text;
}

// The cast restores the sign of a number passed as unsigned 16 bits: 65436 is looked up as -100.
int sql_message_text(int32_t number, char *out, int size) {
  return sqlval_message_get(static_cast<int16_t>(number), out, size, nullptr);
}

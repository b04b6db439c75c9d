// What a committed text is and how it is recorded: numbers as typed,
// everything else as a string literal, in the statement that enters it
// into its cell again.
#include <cstring>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/script_quote.h"
#include "sheetwin/entry_impl.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool sign(char c) { return c == '+' || c == '-'; }

// A digit, the decimal character and a digit, a sign and a digit, or a
// sign, the decimal character and a digit.
bool starts_number(const char *t, int32_t length) {
  const auto point = static_cast<char>(intl.decimal_char);
  if (length >= 1 && digit(t[0])) return true;
  if (length >= 2 && t[0] == point && digit(t[1])) return true;
  if (length >= 2 && sign(t[0]) && digit(t[1])) return true;
  return length >= 3 && sign(t[0]) && t[1] == point && digit(t[2]);
}

}  // namespace

bool entry_classify_number(const char *text, int32_t length, double *number) {
  if (length > PSTR_MAX_LEN) length = PSTR_MAX_LEN;
  if (!starts_number(text, length)) return false;
  char copy[PSTR_MAX_LEN + 1];
  std::memcpy(copy, text, static_cast<size_t>(length));
  copy[length] = 0;
  const char *cursor = copy;
  double value = 0;
  if (*text_to_real(&cursor, &value) != '\0') return false;
  *number = value;
  return true;
}

int32_t entry_recording_length(const char *text, int32_t length) {
  int32_t from = length > 0 && text[0] == '"' ? 1 : 0;
  int32_t count = 0;
  for (int32_t i = from; i < length; i++) count += text[i] == '"' ? 2 : 1;
  return count;
}

bool entry_recorded_statement(const char *text, int32_t length, bool number,
                              const LenString *reference, char *out, int32_t size) {
  char typed[PSTR_MAX_LEN + 2];
  const int32_t from = !number && length > 0 && text[0] == '"' ? 1 : 0;
  if (length - from > PSTR_MAX_LEN) return false;
  std::memcpy(typed, text + from, static_cast<size_t>(length - from));
  typed[length - from] = 0;
  if (number) {
    format_text(out, static_cast<size_t>(size), msg_cstr(MSG_ENTRY_NUMBER_STATEMENT), typed,
                reference);
    return true;
  }
  // The text goes in as a string literal: its quotes doubled, so that it
  // can never end the literal and add a statement of its own.
  char literal[PSTR_MAX_LEN + 1];
  if (!script_quote_cstr(typed, literal, sizeof literal)) return false;
  format_text(out, static_cast<size_t>(size), msg_cstr(MSG_ENTRY_TEXT_STATEMENT), literal,
              reference);
  return true;
}

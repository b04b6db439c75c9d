/*
 * Keeps a compilation's first error in a global word and turns it into the error report. Parsers
 * record through set_compile_error; post_compile_error reads the word afterwards but does not
 * clear it, so a stale value would block the next compilation's first error.
 */
#include "sheet/compile_error_slot.h"

#include "data/messages.h"
#include "formula/lexer.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"

int16_t compile_error = 0;
uint16_t compile_formula_flags = 0;

int set_compile_error(int n) {
  if (compile_error == 0) compile_error = static_cast<int16_t>(n);
  return n;
}

int post_compile_error(int position) {
  const int n = compile_error;
  LenString text[PSTR_MAX_LEN + 2] = {};
  if (position != 0) format_pstr(text, msg_cstr(MSG_LINE_PREFIX), position);

  LenString body[PSTR_MAX_LEN + 2] = {};
  if (n == 4 && formula_token.text[0] != '\0') {
    // Cut the token so that the prefix, the message and the token fit,
    // keeping whatever the message puts after the token.
    int room = PSTR_MAX_LEN - text[0] - msg_lookup(MSG_SYNTAX_ERROR_AT)[0];
    LenString token[PSTR_MAX_LEN + 2] = {};
    c_to_pstr(formula_token.text, token);
    // Room is negative when prefix and message alone exceed the limit; zero then drops the whole
    // token.
    if (room < 0) room = 0;
    if (token[0] > room) token[0] = static_cast<LenString>(room);
    format_pstr(body, msg_cstr(MSG_SYNTAX_ERROR_AT), token);
  } else {
    msg_copy_pstr(n == -1 ? MSG_NOT_AVAILABLE : n, body);
  }
  pstr_append(text, body);
  report_error_text(text, n);
  return 0;
}

// Posting a recorded compile error.
#include "formula/compile.h"
#include "formula/lexer.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"

void post_compile_error(int line) {
  int n = compile_error;
  LenString text[PSTR_MAX_LEN + 2] = {};
  if (line != 0) format_pstr(text, msg_cstr(MSG_COMPILE_LINE), line);

  LenString detail[PSTR_MAX_LEN + 2] = {};
  if (n == COMPILE_ERR_SYNTAX && formula_token.text[0] != '\0') {
    LenString token[PSTR_MAX_LEN + 2];
    c_to_pstr(formula_token.text, token);
    format_pstr(detail, msg_cstr(MSG_COMPILE_AT_TOKEN), token);
  } else {
    // Error codes double as message numbers; -1 is the exception.
    msg_copy_pstr(n == -1 ? MSG_COMPILE_FAILED : n, detail);
  }
  pstr_append(text, detail);
  report_error_text(text, n);
}

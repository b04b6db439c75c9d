#include "sqlclient/esql/esql_text_out.h"

#include <cstring>

#include "locale/client_convert.h"
#include "locale/frame.h"
#include "locale/mbchar.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { LENGTH_MAX = 65535 };

// A text ready to be written: its bytes in the database's form.
struct OutText {
  const char *bytes;
  int length;
  char *block;  // a converted copy, freed with gl_free
};

void release(OutText *t) {
  if (t->block != nullptr) gl_free(t->block);
  t->block = nullptr;
}

int conversion_failed() {
  const int code = sqlval_last_error();
  esql_set_error(code < 0 ? code : GL_CLIENT_BAD_CHAR);
  return -1;
}

// The text converted by the code-set conversion, or through the DBAPICODE
// tables unless `convert_only`: 0, or -1 (set).
int text_out(const char *text, int length, bool convert_only, OutText *out) {
  *out = OutText{text, length, nullptr};
  CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  const bool translate = translate_active() != 0;
  if (cv != nullptr && (convert_only || !translate)) {
    out->length = gl_convert_alloc(cv, text, &length, &out->block);
    if (out->length < 0) return conversion_failed();
    out->bytes = out->block;
    return 0;
  }
  if (convert_only || !translate) return 0;
  EsqlState *state = esql_current_connection();
  if (state == nullptr || cvt_buf_reserve(length + 1, state) != 0) return -1;
  if (translate_out(text, state->cvt_buf, length) != 0) return -1;
  out->bytes = state->cvt_buf;
  return 0;
}

// The length of the piece as it will be sent: -1 (set) on failure.
int sent_length(const char *piece) {
  OutText t;
  if (text_out(piece, static_cast<int>(std::strlen(piece)), false, &t) != 0) return -1;
  release(&t);
  return t.length;
}

int too_long() {
  esql_set_error(ESQL_TEXT_TOO_LONG);
  return ESQL_TEXT_TOO_LONG;
}

// The '?' characters, character by character in the client's code set:
// their count, or -1 for a byte sequence that is no character.
int count_question_marks(const char *text) {
  LocaleContext *locale = sqlval_client_locale();
  int count = 0;
  for (const char *p = text; *p != '\0';) {
    count += *p == '?';
    const char *next = locale != nullptr ? gl_next_char(locale, p) : p + 1;
    if (next == nullptr || next <= p) return -1;
    p = next;
  }
  return count;
}

}  // namespace

int esql_put_command(const char *const *pieces, int count, SqliStream *s) {
  long total = 0;
  for (const char *const *p = pieces; *p != nullptr; ++p) {
    const int n = sent_length(*p);
    if (n < 0) return esql_sqlcode;
    if (n > LENGTH_MAX) return too_long();
    total += n;
  }
  if (total > LENGTH_MAX) return too_long();
  if (sqli_put_short(SQLI_COMMAND, s) != 0 || sqli_put_ushort(uint16_t(count), s) != 0 ||
      sqli_put_ushort(uint16_t(total), s) != 0)
    return esql_sqlcode;
  for (const char *const *p = pieces; *p != nullptr; ++p) {
    OutText t;
    if (text_out(*p, static_cast<int>(std::strlen(*p)), false, &t) != 0) return esql_sqlcode;
    const int result = sqli_put_unpadded(t.bytes, t.length, s);
    release(&t);
    if (result != 0) return esql_sqlcode;
  }
  if ((total & 1) != 0 && sqli_put_pad(s) != 0) return esql_sqlcode;
  return 0;
}

int esql_put_command_bytes(const char *text, int length, SqliStream *s) {
  OutText t;
  if (text_out(text, length, false, &t) != 0) return esql_sqlcode;
  int result = 0;
  if (t.length > LENGTH_MAX)
    result = too_long();
  else if (sqli_put_short(SQLI_COMMAND, s) != 0 || sqli_put_ushort(0, s) != 0 ||
           sqli_put_string(t.bytes, t.length, s) != 0)
    result = esql_sqlcode;
  release(&t);
  return result;
}

int esql_put_prepare(const char *text, SqliStream *s) {
  const int marks = text != nullptr ? count_question_marks(text) : -1;
  if (marks < 0) {
    esql_set_error(ESQL_NO_TEXT);
    return ESQL_NO_TEXT;
  }
  const int length = cli_rtrim_len(text, static_cast<int>(std::strlen(text)));
  if (length > LENGTH_MAX) return too_long();
  OutText t;
  if (text_out(text, length, false, &t) != 0) return esql_sqlcode;
  int result = 0;
  if (t.length > LENGTH_MAX)
    result = too_long();
  else if (sqli_put_short(SQLI_PREPARE, s) != 0 || sqli_put_ushort(uint16_t(marks), s) != 0 ||
           sqli_put_string(t.bytes, t.length, s) != 0)
    result = esql_sqlcode;
  release(&t);
  return result;
}

int esql_put_db_name(const char *name, SqliStream *s) {
  OutText t;
  if (name == nullptr) name = "";
  if (text_out(name, static_cast<int>(std::strlen(name)), true, &t) != 0) return esql_sqlcode;
  int result = 0;
  if (t.length > LENGTH_MAX)
    result = too_long();
  else if (sqli_put_string(t.bytes, t.length, s) != 0)
    result = esql_sqlcode;
  release(&t);
  return result;
}

/*
 * Converts statement texts and database names from the client's form to the database's and writes
 * them to a request stream. Each writer passes its text through text_out, checks the converted
 * length against the 16-bit limit, puts the message and then releases the copy. A command given in
 * pieces is first joined by append_piece. Conversion and length checks come before the first put,
 * so a text that fails them leaves nothing in the stream.
 */
#include "sqlclient/esql/esql_text_out.h"

#include <cstring>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "locale/mbchar.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { LENGTH_MAX = 65535 };

// A text ready to be written: its bytes in the database's form.
struct OutText {
  // Points at the caller's text, at `block` or at the runtime record's shared buffer, so it must
  // be used before the next text_out and before release.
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
  // The fallback covers a failed conversion for which no negative error code was recorded.
  esql_set_error(code < 0 ? code : GL_CLIENT_BAD_CHAR);
  return -1;
}

// The text converted by the code-set conversion, or through the DBAPICODE
// tables unless `convert_only`: 0, or -1 (set).
int text_out(const char *text, int length, bool convert_only, OutText *out) {
  *out = OutText{text, length, nullptr};
  CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  const bool translate = translate_active() != 0;
  // At most one of the two conversions is applied: active tables displace the code-set conversion,
  // except for convert_only callers.
  if (cv != nullptr && (convert_only || !translate)) {
    out->length = gl_convert_alloc(cv, text, &length, &out->block);
    if (out->length < 0) return conversion_failed();
    out->bytes = out->block;
    return 0;
  }
  // With neither conversion in force, the caller's own bytes are sent without a copy.
  if (convert_only || !translate) return 0;
  EsqlState *state = esql_current_connection();
  // One byte more than the text, because translate_out writes a NUL after the last byte.
  if (state == nullptr || cvt_buf_reserve(length + 1, state) != 0) return -1;
  if (translate_out(text, state->cvt_buf, length) != 0) return -1;
  out->bytes = state->cvt_buf;
  return 0;
}

int too_long() {
  esql_set_error(ESQL_TEXT_TOO_LONG);
  return ESQL_TEXT_TOO_LONG;
}

// A command's pieces converted once and joined, to be measured and sent.
struct Joined {
  char *bytes;
  int length;
  int capacity;
};

// Appends the piece converted: 0, or the error (set).
int append_piece(Joined *j, const char *piece) {
  OutText t;
  if (text_out(piece, static_cast<int>(std::strlen(piece)), false, &t) != 0) return esql_sqlcode;
  int result = 0;
  // Subtracting from the limit keeps the sum from overflowing, and it also bounds the doubling
  // below.
  if (t.length > LENGTH_MAX - j->length) {
    result = too_long();
  } else if (j->length + t.length > j->capacity) {
    // A first piece of 300 bytes gives a capacity of 512; 400 more make 700 and raise it to 1024.
    int capacity = j->capacity < 256 ? 256 : j->capacity;
    while (capacity < j->length + t.length) capacity *= 2;
    char *block = static_cast<char *>(mem_alloc_zero_quiet(size_t(capacity)));
    if (block == nullptr) {
      esql_set_error(ESQL_NO_MEMORY);
      result = ESQL_NO_MEMORY;
    } else {
      if (j->length > 0) std::memcpy(block, j->bytes, size_t(j->length));
      mem_free_and_null(&j->bytes);
      j->bytes = block;
      j->capacity = capacity;
    }
  }
  if (result == 0 && t.length > 0) {
    // The copy is made at once, since the next piece may reuse the buffer that t.bytes points to.
    std::memcpy(j->bytes + j->length, t.bytes, size_t(t.length));
    j->length += t.length;
  }
  release(&t);
  return result;
}

// The '?' characters, character by character in the client's code set:
// their count, or -1 for a byte sequence that is no character.
int count_question_marks(const char *text) {
  // Stepping by whole characters keeps a trailing byte equal to '?' inside a multibyte character
  // from being counted. Without a locale each byte is a character.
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

// `count` is the number of values sent with the command, not of pieces; the list of pieces ends at
// its null pointer.
int esql_put_command(const char *const *pieces, int count, SqliStream *s) {
  Joined text = {};
  int result = 0;
  for (const char *const *p = pieces; *p != nullptr && result == 0; ++p)
    result = append_piece(&text, *p);
  if (result == 0 &&
      (sqli_put_short(SQLI_COMMAND, s) != 0 || sqli_put_ushort(uint16_t(count), s) != 0 ||
       sqli_put_string(text.bytes, text.length, s) != 0))
    result = esql_sqlcode;
  mem_free_and_null(&text.bytes);
  return result;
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
  // A null text and one with an invalid character sequence give the same error.
  if (marks < 0) {
    esql_set_error(ESQL_NO_TEXT);
    return ESQL_NO_TEXT;
  }
  const int length = cli_rtrim_len(text, static_cast<int>(std::strlen(text)));
  // Checked here on the client's bytes and again after the conversion, which can change the
  // length.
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
  // A null name is sent as an empty string item.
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

/*
 * Answers a list of diagnostic requests by converting each value into the host variable the
 * request names. Record number -1 selects the items of the whole statement, and any other number
 * one record of the current state. For a record, the SQLSTATE and message text are worked out
 * once, before the list is walked, and each item then picks from them or from the record. The walk
 * ends at DIAG_END or at the first failure, so variables earlier in the list may be filled already
 * when it stops.
 */
#include "sqlclient/esql/esql_getdiag.h"

#include <cstring>

#include "locale/mbchar.h"
#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_message.h"

namespace {

constexpr int kBadItem = -489;
constexpr int kMessageMax = 512;
// Smaller than kMessageMax, which leaves room for the terminator that fill_template writes at
// `used`.
constexpr int kFilledMax = 360;  // a message built with its parameter
constexpr int kOriginSize = 20;

int deliver_int(const DiagItemRequest &r, int32_t value) {
  return esql_convert(&value, HOST_LONG, 4, r.dest, r.dest_type, r.dest_len);
}

int deliver_text(const DiagItemRequest &r, const char *text, int size) {
  return esql_convert(text, HOST_CHAR, size, r.dest, r.dest_type, r.dest_len);
}

// A failed conversion ends the walk yet gives 0, so esql_get_diagnostics returns esql_sqlcode. An
// item that is not a statement item gives -489, whereas record_item passes over those it does not
// know.
int statement_items(const DiagItemRequest *items, const EsqlState *state) {
  for (const DiagItemRequest *r = items; r->item != DIAG_END; ++r) {
    int status;
    if (r->item == DIAG_NUMBER)
      status = deliver_int(*r, state->diag->count);
    else if (r->item == DIAG_MORE)
      status = deliver_text(*r, "N", 2);
    else if (r->item == DIAG_ROW_COUNT)
      status = deliver_int(*r, sqlca.sqlerrd[2]);
    else
      return kBadItem;
    if (status != 0) break;
  }
  return 0;
}

// Bytes of the character at `text` in the client locale's code set.
int char_bytes(const char *text) {
  // Never less than 1, even without a locale or when the character cannot be stepped over, so the
  // copying loops move on.
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr) return 1;
  const char *next = gl_next_char(locale, text);
  return next != nullptr && next > text ? static_cast<int>(next - text) : 1;
}

// Appends one character of `text` when the whole of it fits the budget.
bool append_char(char *out, int *used, const char **text) {
  // At 359 bytes used, a two-byte character would reach 361 and is refused whole, so no character
  // is split.
  const int bytes = char_bytes(*text);
  if (*used + bytes > kFilledMax) return false;
  std::memcpy(out + *used, *text, static_cast<size_t>(bytes));
  *used += bytes;
  *text += bytes;
  return true;
}

// The record's message built from its code's template: the first
// two-character conversion becomes `parameter`, later ones are dropped.
// Only the parameter is ever substituted, so a template from a file
// reads nothing it was not given.
void fill_template(const char *pattern, const char *parameter, char *out) {
  // With the pattern 'Table %s not in %s' and the parameter 't1' the result is 'Table t1 not in '.
  int used = 0;
  bool filled = false;
  const char *p = pattern;
  while (*p != '\0') {
    if (p[0] == '%' && p[1] != '\0') {
      p += 2;
      if (filled) continue;
      filled = true;
      for (const char *t = parameter; *t != '\0';)
        if (!append_char(out, &used, &t)) break;
      continue;
    }
    if (!append_char(out, &used, &p)) break;
  }
  out[used] = '\0';
}

void record_message(const DiagRecord &record, int message, char *out) {
  // A record with its own text fills the template of its code; without one the message is fetched
  // as it stands, and its final newline is cut.
  if (record.text[0] != '\0') {
    const char *pattern = sqlval_message_cached(record.code);
    fill_template(pattern != nullptr ? pattern : "", record.text, out);
    return;
  }
  sqlval_message_get(message != 0 ? message : record.code, out, kMessageMax, nullptr);
  const size_t length = std::strlen(out);
  if (length > 0 && out[length - 1] == '\n') out[length - 1] = '\0';
}

int record_item(const DiagItemRequest &r, const DiagRecord &record, const char *sqlstate,
                int message, const char *text) {
  const bool standard = message != 0;
  switch (r.item) {
    case DIAG_RETURNED_SQLSTATE:
      return deliver_text(r, sqlstate, ESQL_STATE_SIZE);
    case DIAG_CLASS_ORIGIN:
      return deliver_text(r, standard ? "ISO 9075" : "QD", kOriginSize);
    case DIAG_SUBCLASS_ORIGIN:
      return deliver_text(r, standard ? "ISO 9075" : "QD000", kOriginSize);
    case DIAG_MESSAGE_TEXT:
      return deliver_text(r, text, kMessageMax);
    case DIAG_MESSAGE_LENGTH:
      return deliver_int(r, static_cast<int32_t>(std::strlen(text)));
    case DIAG_SERVER_NAME:
      return deliver_text(r, record.server, ESQL_NAME_MAX);
    case DIAG_CONNECTION_NAME:
      return deliver_text(r, record.connection, ESQL_NAME_MAX);
    case DIAG_NATIVE_CODE:
      return deliver_int(r, record.code);
    default:
      return 0;  // unknown items are passed over
  }
}

int record_items(const DiagItemRequest *items, int record, EsqlState *state) {
  // Records count from 1: with two of them, 1 and 2 are read, and 0 or 3 gives -489.
  if (record < 1 || record > state->diag->count) return kBadItem;
  const DiagRecord &rec = state->diag->items[record - 1];
  char sqlstate[ESQL_STATE_SIZE];
  // The record's own state is handed over when it has no code to derive one from.
  const int message = sqlstate_for_code(sqlstate, rec.code, rec.code == 0 ? rec.state : "", state);
  if (message < 0) return -1;
  char text[kMessageMax];
  record_message(rec, message, text);
  for (const DiagItemRequest *r = items; r->item != DIAG_END; ++r)
    if (record_item(*r, rec, sqlstate, message, text) != 0) break;
  return 0;
}

}  // namespace

int esql_get_diagnostics(const DiagItemRequest *items, int record) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr || state->diag == nullptr || items == nullptr) return -1;
  const int result =
      record == -1 ? statement_items(items, state) : record_items(items, record, state);
  if (result == kBadItem) esql_set_error_plain(kBadItem, state);
  return result != 0 ? -1 : esql_sqlcode;
}

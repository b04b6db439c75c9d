// The native back end's one way from the client's sqlca to a status: the
// SQLSTATE text, the client's number and the framed message.
#include <cstring>

#include "data/messages.h"
#include "db/native_esql.h"
#include "db/native_session.h"
#include "db/native_text_set.h"
#include "foundation/format_text.h"

namespace {

enum {
  NO_MORE_ROWS = 100,
  NO_TEXT = -1228,
  GATEWAY_FIRST = -29099,
  GATEWAY_LAST = -29000,
  STATE_SIZE = 6,
};

char state_text[STATE_SIZE];
char message_text[NATIVE_TEXT_SIZE];

const char *text_of(DbMessageHook hook, uint16_t number) {
  const char *text = hook != nullptr ? hook(number) : nullptr;
  return text != nullptr ? text : "";
}

void take_state(DbMessageHook hook, uint16_t number) {
  std::strncpy(state_text, text_of(hook, number), STATE_SIZE - 1);
  state_text[STATE_SIZE - 1] = '\0';
}

// The client's text of the code with the server's words `words` put in
// where it asks for a value; its first "%d" stands for a text too. The
// text is only ever a format of the program's own formatter. True when it
// was filled.
bool client_text(int32_t code, const char *words, const NativeTextSet *texts, char *out,
                 size_t size, int *lookup) {
  char text[NATIVE_TEXT_SIZE] = {};
  Sqlca saved = sqlca;
  *lookup = nesql_message_text(code, text, sizeof text);
  sqlca = saved;
  text[sizeof text - 1] = '\0';
  if (native_text_set_converts(texts)) native_text_to_sheet(texts, text, sizeof text);
  bool filled = false;
  if (char *d = std::strstr(text, "%d"); d != nullptr) {
    d[1] = 's';
    filled = true;
  }
  if (std::strstr(text, "%s") != nullptr) filled = true;
  if (filled)
    format_text(out, size, text, words);
  else
    format_text(out, size, "%s", static_cast<const char *>(text));
  return filled;
}

void frame_error(int32_t code, const char *prefix, DbMessageHook hook, const NativeTextSet *texts) {
  // The server's words come in the client's set.
  char words[sizeof sqlca.sqlerrm + 1] = {};
  std::memcpy(words, sqlca.sqlerrm, sizeof sqlca.sqlerrm);
  if (native_text_set_converts(texts)) native_text_to_sheet(texts, words, sizeof words);
  char text[NATIVE_TEXT_SIZE] = {};
  int lookup = 0;
  bool filled = client_text(code, words, texts, text, sizeof text, &lookup);
  format_text(message_text, sizeof message_text, text_of(hook, MSG_FRAME), prefix, code, text);
  // A gateway's own words follow the client's frame.
  if (code < GATEWAY_FIRST || code > GATEWAY_LAST || filled || words[0] == '\0') return;
  if (lookup == NO_TEXT)
    format_text(message_text, sizeof message_text, text_of(hook, MSG_FRAME), prefix, code, "");
  size_t used = std::strlen(message_text);
  format_text(message_text + used, sizeof message_text - used, "%s%s",
              text_of(hook, MSG_ERROR_SEPARATOR), static_cast<const char *>(words));
}

uint16_t warning_text() {
  for (int i = 1; i <= 5; ++i)
    if (sqlca.sqlwarn[i] == 'W') return static_cast<uint16_t>(MSG_WARNING_FIRST + i - 1);
  return MSG_WARNING_OTHER;
}

uint16_t error_state(int32_t code) {
  if (code == -255 || code == -256 || code == -377) return MSG_STATE_TRANSACTION;
  return code == -217 ? MSG_STATE_NO_COLUMN : MSG_STATE_OTHER;
}

}  // namespace

int16_t native_status_from_sqlca(const char **state, int32_t *native_code, const char **message,
                                 const char *prefix, DbMessageHook hook,
                                 const NativeTextSet *texts) {
  // 1.
  int32_t code = sqlca.sqlcode;
  *native_code = code;
  message_text[0] = '\0';
  *state = state_text;
  *message = message_text;
  // 2.
  if (code != 0 && code != NO_MORE_ROWS)
    frame_error(code, prefix != nullptr ? prefix : "", hook, texts);
  // 3.
  if (code == NO_MORE_ROWS) {
    take_state(hook, MSG_STATE_SUCCESS);
    return NO_MORE_ROWS;
  }
  if (code == 0 && sqlca.sqlwarn[0] == 'W') {
    format_text(message_text, sizeof message_text, "%s", text_of(hook, warning_text()));
    take_state(hook, MSG_STATE_WARNING);
    return 1;
  }
  if (code == 0) {
    take_state(hook, MSG_STATE_SUCCESS);
    return 0;
  }
  take_state(hook, error_state(code));
  return -1;
}

int16_t native_sqlca_status(DbStatus *status, const char *prefix, DbMessageHook hook,
                            const NativeTextSet *texts) {
  const char *state = nullptr, *message = nullptr;
  int32_t code = 0;
  const int16_t result = native_status_from_sqlca(&state, &code, &message, prefix, hook, texts);
  status->Set(state, code, message);
  return result;
}

// Message texts by number from the client's message files, with built-in
// texts for locale errors and formatted fallbacks when a file or number
// is missing.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_MESSAGE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_MESSAGE_H

#include <cstdint>

// The text of `number` into `out` (`size` bytes, NUL-terminated), its
// full length into *length when given: 0, -1232 when the text was cut, or
// the error (the buffer then holds a fallback text when there is one).
int sqlval_message_get(int32_t number, char *out, int size, int *length);
// As sqlval_message_get, with `locale` in place of CLIENT_LOCALE.
int sqlval_message_get_in(int32_t number, char *out, int size, int *length, const char *locale);
// The text of `number` in the context's own buffer, reread only for
// another number (or 0); null without a context.
const char *sqlval_message_cached(int32_t number);
// The text of `number`, taken as a 16-bit number, for the database layer.
int sql_message_text(int32_t number, char *out, int size);

#endif

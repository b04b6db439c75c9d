// The connection's side of the input values. No connection is opened
// yet, so there are no settings, no translation and no stream.
#include "sqlclient/esql/esql_bind_link.h"

#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_state.h"

namespace {

constexpr int kNoConnection = -1803;

int refuse(void *, const void *, int) {
  esql_set_error(kNoConnection);
  return -1;
}

}  // namespace

EsqlBindSettings esql_bind_settings() { return EsqlBindSettings{}; }

int esql_bind_translate(const char *bytes, int count, const char **out) {
  *out = bytes;
  return count;
}

EsqlWriter esql_stream_writer() { return EsqlWriter{nullptr, refuse}; }

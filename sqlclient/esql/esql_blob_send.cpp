// Large-object input values to the server: each value read from its
// locator or file in pieces of 1024 bytes, every piece one chunk (39,
// length, bytes), an empty chunk at the end; a broken source is
// abandoned with SQLI_CANCEL.
#include <cstring>

#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_blob_convert.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Where a value's bytes come from, and the codes its failures give.
struct BlobSource {
  int (*read)(void *context, char *buffer, int count, int *got);
  int (*close)(void *context);
  void *context;
  int read_error;
  int close_error;
};

int read_locator(void *context, char *buffer, int count, int *got) {
  return locator_read(static_cast<Locator *>(context), buffer, count, got);
}
int close_locator(void *context) { return locator_close(static_cast<Locator *>(context)); }

struct FileContext {
  int fd;
};
int read_file(void *context, char *buffer, int count, int *got) {
  return blob_file_read(static_cast<FileContext *>(context)->fd, buffer, count, got);
}
int close_file(void *context) { return blob_file_close(static_cast<FileContext *>(context)->fd); }

int put_chunk(const char *bytes, int count, SqliStream *s) {
  if (sqli_put_short(SQLI_BLOB_CHUNK, s) != 0) return -1;
  return sqli_put_string(bytes, count, s);
}

// Reads and sends every piece, the empty chunk last: 0 or -1.
int send_pieces(const BlobSource &src, CodesetConversion *cv, EsqlState *state, SqliStream *s) {
  char *piece = static_cast<char *>(state->blob_buf);
  char *converted = static_cast<char *>(state->blob_cvt_buf);
  int carried = 0;
  for (;;) {
    int got = 0;
    if (src.read(src.context, piece + carried, BLOB_PIECE - carried, &got) != 0) return -1;
    const char *bytes = piece + carried;
    int count = got;
    if (cv != nullptr && got > 0) {
      count = blob_convert_piece(cv, piece, carried + got, converted, &carried);
      if (count < 0) return -1;
      bytes = converted;
    }
    // A piece that is all of a cut character waits for the next one; an
    // empty chunk here would end the value.
    if ((count > 0 || got == 0) && put_chunk(bytes, count, s) != 0) return -1;
    if (got == 0) return 0;
    if (got == BLOB_PIECE && sqli_flush(s) != 0) return -1;
  }
}

// The value from an opened source, then the source closed: 0 or the code.
int send_value(const BlobSource &src, int type, EsqlState *state, SqliStream *s) {
  if (sqli_flush(s) != 0 ||
      send_pieces(src, blob_conversion(type, SQLVAL_CLIENT_TO_DB), state, s) != 0) {
    sqli_put_short(SQLI_CANCEL, s);
    src.close(src.context);
    return src.read_error;
  }
  if (src.close(src.context) != 0) {
    sqli_put_short(SQLI_CANCEL, s);
    return src.close_error;
  }
  return 0;
}

// The value's locator or file: -1 for none (skipped).
int send_item(const SqlVariable *v, EsqlState *state) {
  if (v->type == HOST_LOCATOR)
    return blob_send_locator(reinterpret_cast<Locator *>(v->data), state);
  if (v->type == HOST_TEXTBUF) return blob_send_file(v->data, v->length, SQL_TYPE_TEXT, state);
  return 0;
}

bool is_null(const SqlVariable *v) {
  if (v->indicator != nullptr && *v->indicator < 0) return true;
  return esql_host_is_null(v->type, v->data) != 0;
}

}  // namespace

int blob_send_locator(Locator *loc, EsqlState *state) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return LOC_ERR_USER_OPEN;
  if (locator_open(loc, LOC_MODE_READ, 0) != 0) {
    sqli_put_short(SQLI_CANCEL, s);
    return LOC_ERR_USER_OPEN;
  }
  if ((loc->loctype == LOC_FILE_NAME || loc->loctype == LOC_FILE_DESCRIPTOR) &&
      (loc->oflags & LOC_SEND_TO_END) != 0)
    loc->size = -1;
  BlobSource src{read_locator, close_locator, loc, LOC_ERR_USER_READ, LOC_ERR_USER_CLOSE};
  return send_value(src, loc->type, state, s);
}

int blob_send_file(const char *name, int length, int type, EsqlState *state) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return LOC_ERR_FILE_OPEN;
  FileContext file{blob_file_open(name, length, 1)};
  if (file.fd < 0) {
    sqli_put_short(SQLI_CANCEL, s);
    return LOC_ERR_FILE_OPEN;
  }
  BlobSource src{read_file, close_file, &file, LOC_ERR_FILE_READ, LOC_ERR_FILE_CLOSE};
  return send_value(src, type, state, s);
}

int blob_send_values(const SqlVariable *items, int count, EsqlState *state) {
  int result = 0;
  state->busy = 1;
  for (int i = 0; i < count && result == 0; ++i) {
    const SqlVariable *v = &items[i];
    if ((v->type != HOST_LOCATOR && v->type != HOST_TEXTBUF) || is_null(v)) continue;
    if (blob_buffers_alloc(state) != 0) result = -406;
    if (result == 0) result = send_item(v, state);
  }
  state->busy = 0;
  return result;
}

int blob_send_pending(SqlValue *values, int value_count, SqlDescriptorArea *items,
                      EsqlState *state) {
  if (state->pending == 0) return 0;
  SqliStream *s = esql_current_stream();
  if (s == nullptr || sqli_put_short(SQLI_BLOB_VALUES, s) != 0 ||
      sqli_put_ushort(static_cast<uint16_t>(state->pending), s) != 0)
    return esql_sqlcode != 0 ? esql_sqlcode : -1;
  // A value list holds SQL types only: no locator or file name among them.
  if (values != nullptr || items == nullptr) return 0;
  const int result =
      blob_send_values(items->vars, value_count > 0 ? value_count : items->count, state);
  if (result != 0) esql_set_error(result);
  return result;
}

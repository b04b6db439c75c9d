// Large-object values from the server: the request (38 and the value's
// descriptor), the chunk sequence read in pieces into a locator or a
// file, TEXT translated or converted into the client's code set, and the
// end of the reply. A destination that refuses the rest keeps the value
// truncated and the sequence is skipped, so the stream stays aligned.
#include <cstring>

#include "sqlclient/assoc/oslib_binary.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_blob_convert.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_value.h"

namespace {

// Where received bytes go; `loc`, when given, counts the value's size.
struct BlobSink {
  // Returns 0 when the bytes were taken; any other result makes receive_chunks skip the rest of
  // the value.
  int (*write)(void *context, const char *data, int count);
  void *context;
  Locator *loc;
};

int write_locator(void *context, const char *data, int count) {
  return locator_write(static_cast<Locator *>(context), data, count);
}

struct FileSink {
  int fd;
};
int write_file(void *context, const char *data, int count) {
  return blob_file_write(static_cast<FileSink *>(context)->fd, data, count);
}

// After RECEIVED and REFUSED the chunk sequence has been read to its end, so the reply can be read
// on. After BROKEN the position in the stream is not known to be a chunk boundary, and the callers
// read no further.
enum Received { RECEIVED = 0, REFUSED = 1, BROKEN = -1 };

// A code other than a chunk where one belongs: an error reply must end
// there, anything else is the server's fault.
void unexpected_code(int code, SqliStream *s) {
  if (code != SQLI_ERROR) {
    esql_protocol_error();
    return;
  }
  esql_decode_error();
  if (sqli_get_short(s) != SQLI_EOT) esql_protocol_error();
}

// One piece of `count` bytes at `raw` (after `carried` bytes of a cut
// character) through the DBAPICODE table or the code-set conversion into
// the sink: 0 or -1.
int write_piece(const BlobSink &sink, CodesetConversion *cv, int count, int *carried,
                EsqlState *state) {
  char *in = static_cast<char *>(state->blob_buf);
  // blob_conversion gives null while this translation is active, so nothing is carried between
  // pieces here and the byte count stays the same.
  if (translate_active() != 0) {
    if (cvt_buf_reserve(count + 1, state) != 0 ||
        translate_in(in + *carried, state->cvt_buf, count) != 0)
      return -1;
    return sink.write(sink.context, state->cvt_buf, count);
  }
  if (cv == nullptr) return sink.write(sink.context, in, count);
  // Taken before the conversion, which overwrites *carried with the length of the new tail.
  const int total = *carried + count;
  char *out = static_cast<char *>(state->blob_cvt_buf);
  const int written = blob_convert_piece(cv, in, total, out, carried);
  if (written < 0) return -1;
  // receive_chunks has already counted the raw bytes, so only the growth or shrinkage is added.
  // For 10 raw bytes with 1 left as tail and 12 written, 9 were consumed and size gains 3: 13, the
  // 12 written plus the 1 still waiting. If 5 more bytes then complete it and give 8, size gains 5
  // and 2 and reaches 20, which is 12 + 8.
  if (sink.loc != nullptr) sink.loc->size += written - (total - *carried);
  return sink.write(sink.context, out, written);
}

// Reads past `count` bytes exactly (the stream's skip rounds up to even).
void skip_exact(int count, SqliStream *s) {
  char scratch[256];
  while (count > 0) {
    const int n = count < int(sizeof scratch) ? count : int(sizeof scratch);
    sqli_get_bytes(scratch, n, s);
    count -= n;
  }
}

// One chunk's bytes in pieces that fit the work buffer: 0, or -1 with
// the rest of the chunk skipped.
int read_chunk(const BlobSink &sink, CodesetConversion *cv, int n, int *carried, EsqlState *state,
               SqliStream *s) {
  char *in = static_cast<char *>(state->blob_buf);
  int left = n;
  while (left > 0) {
    // The carried bytes sit at the front of the buffer, so each read gets that much less room and
    // starts right behind them.
    const int room = BLOB_BUF_SIZE - *carried;
    const int count = left < room ? left : room;
    sqli_get_bytes(in + *carried, count, s);
    left -= count;
    if (write_piece(sink, cv, count, carried, state) != 0) {
      // A chunk of odd length is followed by one pad byte. It must be consumed on failure too, or
      // the next code would be read one byte off: with n = 5 refused in its only piece, left is 0
      // and one byte is skipped.
      skip_exact(left + (n & 1), s);
      return -1;
    }
  }
  skip_exact(n & 1, s);
  return 0;
}

// A value's chunk sequence into the sink. On REFUSED the rest of the
// sequence has been skipped.
Received receive_chunks(const BlobSink &sink, int type, EsqlState *state, SqliStream *s) {
  CodesetConversion *cv = blob_conversion(type, SQLVAL_DB_TO_CLIENT);
  // Lives across the chunks, because a character can be cut at a chunk's end as well as at a
  // piece's end.
  int carried = 0;
  for (;;) {
    const int code = sqli_get_short(s);
    // busy is raised once a chunk's length is known and stays up until the code after its bytes
    // has arrived.
    state->busy = 0;
    if (code != SQLI_BLOB_CHUNK) {
      unexpected_code(code, s);
      return BROKEN;
    }
    const int n = sqli_get_short(s);
    if (n < 0) {
      esql_protocol_error();
      return BROKEN;
    }
    // Counts the bytes as they arrive; write_piece corrects the sum when a conversion changes
    // their number.
    if (sink.loc != nullptr) sink.loc->size += n;
    if (n == 0) return RECEIVED;
    state->busy = 1;
    if (read_chunk(sink, cv, n, &carried, state, s) != 0) {
      state->busy = 0;
      // read_chunk has consumed the whole refused chunk with its padding, so skipping starts at
      // the code of the next one.
      if (sqli_skip_blob_chunks(1, s) != 0) {
        esql_protocol_error();
        return BROKEN;
      }
      return REFUSED;
    }
  }
}

// A NULL value leaves a named file empty.
int null_value(Locator *loc, int *truncated) {
  *truncated = -1;
  // The -1 in *truncated reports NULL, as against 0 for a whole value and 1 for one cut short.
  // Other kinds of locator are not opened at all.
  if (loc->loctype != LOC_FILE_NAME) return 0;
  if (locator_open(loc, LOC_MODE_WRITE, 0) != 0) return -1;
  return locator_close(loc) != 0 ? -1 : 0;
}

int put_request(const uint8_t *desc, EsqlStatement *stmt, SqliStream *s) {
  // Without a statement the request goes out with no statement id before it.
  if (stmt != nullptr &&
      (sqli_put_short(SQLI_STATEMENT_ID, s) != 0 || sqli_put_short(stmt->stmt_id, s) != 0))
    return -1;
  if (sqli_put_short(SQLI_BLOB_FETCH, s) != 0 ||
      sqli_put_bytes(desc, SQLI_BLOB_DESCRIPTOR_SIZE, s) != 0)
    return -1;
  return sqli_send_eot();
}

// After the sequence: the sink closed by `close_sink`, the outcome.
int finish(Received got, int refused_code, int *truncated, int closed) {
  // Only a refusal for size counts as a truncated value and can still succeed. A refusal with
  // another code, such as a failed write, gives -1 even when closing went well.
  if (got == REFUSED && refused_code == LOC_ERR_SIZE) {
    *truncated = 1;
    return closed;
  }
  return got == RECEIVED ? closed : -1;
}

bool bad_descriptor(int desc_len) {
  // On true the protocol error is already set, so callers just return -1.
  if (desc_len == SQLI_BLOB_DESCRIPTOR_SIZE) return false;
  esql_protocol_error();
  return true;
}

}  // namespace

// Readies the locator for a new value and returns true for NULL. It runs before the locator is
// opened: status is cleared so that a later code belongs to this transfer, and size restarts at 0
// for receive_chunks to add to. LOC_VALUE_FLAG is only ever added here, not cleared.
bool blob_take_descriptor(const uint8_t *desc, int type, Locator *loc, CliBlobHeader *h) {
  cli_unpack_header(desc, h);
  const bool null = (h->shorts[3] & BLOB_DESC_NULL) != 0;
  loc->indicator = null ? -1 : 0;
  if ((h->shorts[3] & BLOB_DESC_VALUE) != 0) loc->oflags |= LOC_VALUE_FLAG;
  loc->status = 0;
  loc->type = type;
  loc->size = 0;
  return null;
}

// Must be called after the empty chunk that ends a value. Close notices may precede the end of the
// reply and are recorded on the statement; another chunk here counts as an unexpected code.
int blob_read_reply_end(EsqlState *state, EsqlStatement *stmt) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return -1;
  for (;;) {
    const int code = sqli_get_short(s);
    state->busy = 0;
    if (code == SQLI_CLOSE) {
      if (stmt != nullptr) stmt->opt_flags |= STMT_OPT_SERVER_CLOSED;
      continue;
    }
    if (code == SQLI_EOT) return 0;
    unexpected_code(code, s);
    return -1;
  }
}

void blob_drain_reply(EsqlState *state, EsqlStatement *stmt) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr || s->ctl.ascid == nullptr) return;
  // Remembered because the protocol error set below would otherwise replace the error that led to
  // the draining.
  const int32_t status = esql_sqlcode;
  for (;;) {
    const int code = sqli_get_short(s);
    state->busy = 0;
    if (code == SQLI_CLOSE) {
      if (stmt != nullptr) stmt->opt_flags |= STMT_OPT_SERVER_CLOSED;
    } else if (code == SQLI_BLOB_CHUNK) {
      const int n = sqli_get_short(s);
      if (n < 0) break;
      // The plain skip suits here, since its rounding up to even takes in the pad byte of an odd
      // chunk.
      sqli_skip(n, s);
    } else if (code == SQLI_EOT) {
      return;
    } else if (code == SQLI_ERROR) {
      esql_decode_error();
    } else {
      break;
    }
  }
  esql_protocol_error();
  if (status < 0) esql_set_error(status);
}

// Puts the request into the stream but no end mark, unlike put_request, so the caller has to
// finish the message. For a NULL value nothing is put and the result is still 0.
int blob_request(const uint8_t *desc, int desc_len, EsqlState *) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr || bad_descriptor(desc_len)) return -1;
  CliBlobHeader h;
  cli_unpack_header(desc, &h);
  if ((h.shorts[3] & BLOB_DESC_NULL) != 0) return 0;
  if (sqli_put_short(SQLI_BLOB_FETCH, s) != 0 ||
      sqli_put_bytes(desc, SQLI_BLOB_DESCRIPTOR_SIZE, s) != 0)
    return -1;
  return 0;
}

int blob_fetch_to_locator(const uint8_t *desc, int type, int desc_len, Locator *loc, int *truncated,
                          EsqlState *state, EsqlStatement *stmt) {
  *truncated = 0;
  SqliStream *s = esql_current_stream();
  if (s == nullptr || bad_descriptor(desc_len)) return -1;
  CliBlobHeader h;
  if (blob_take_descriptor(desc, type, loc, &h)) return null_value(loc, truncated);
  // Remembered so that a failed transfer drops only a buffer that opening the locator supplied,
  // not the one the caller brought.
  const char *before = loc->buffer;
  if (locator_open(loc, LOC_MODE_WRITE, int(h.words[2])) != 0) return -1;
  // The request goes out only once the destination is open and the buffers exist; a failure before
  // that leaves no reply waiting in the stream.
  if (blob_buffers_alloc(state) != 0 || put_request(desc, stmt, s) != 0) {
    locator_close(loc);
    locator_drop_new_buffer(loc, before);
    return -1;
  }
  const Received got = receive_chunks(BlobSink{write_locator, loc, loc}, type, state, s);
  // Read before the locator is closed, so that the code of the refused write decides the outcome
  // and not one left by closing.
  const int refused_code = loc->status;
  if (got == BROKEN) {
    locator_close(loc);
    locator_drop_new_buffer(loc, before);
    return -1;
  }
  int closed = 0;
  // The locator is closed once on either path: at once after a refusal, but after the reply's end
  // for a complete value. A failure in any step makes closed nonzero.
  if (got == REFUSED) closed = locator_close(loc);
  if (blob_read_reply_end(state, stmt) != 0) closed = -1;
  if (got == RECEIVED && locator_close(loc) != 0) closed = -1;
  return finish(got, refused_code, truncated, closed);
}

int blob_fetch_to_file(const uint8_t *desc, int desc_len, const char *name, int length,
                       int *truncated, int type, EsqlState *state, EsqlStatement *stmt) {
  *truncated = 0;
  SqliStream *s = esql_current_stream();
  if (s == nullptr || bad_descriptor(desc_len)) return -1;
  CliBlobHeader h;
  cli_unpack_header(desc, &h);
  // Opened before the NULL test, because opening for writing truncates: a NULL value thus leaves
  // an empty file.
  FileSink file{blob_file_open(name, length, 0)};
  if (file.fd < 0) return -1;
  if ((h.shorts[3] & BLOB_DESC_NULL) != 0) {
    *truncated = -1;
    return blob_file_close(file.fd);
  }
  if (blob_buffers_alloc(state) != 0 || put_request(desc, stmt, s) != 0) {
    blob_file_close(file.fd);
    return -1;
  }
  const Received got = receive_chunks(BlobSink{write_file, &file, nullptr}, type, state, s);
  // A refused write still reads the reply to its end, keeping the stream usable, though the result
  // is -1. Files have no truncated outcome.
  int closed = got != BROKEN ? blob_read_reply_end(state, stmt) : -1;
  if (blob_file_close(file.fd) != 0) closed = -1;
  return got == RECEIVED ? closed : -1;
}

int blob_receive_to_locator(const uint8_t *desc, int type, int desc_len, Locator *loc,
                            int *truncated, EsqlState *state) {
  *truncated = 0;
  SqliStream *s = esql_current_stream();
  if (s == nullptr || bad_descriptor(desc_len)) return -1;
  CliBlobHeader h;
  if (blob_take_descriptor(desc, type, loc, &h)) return null_value(loc, truncated);
  const char *before = loc->buffer;
  if (locator_open(loc, LOC_MODE_WRITE, int(h.words[2])) != 0) return -1;
  if (blob_buffers_alloc(state) != 0) {
    locator_close(loc);
    locator_drop_new_buffer(loc, before);
    return -1;
  }
  // No request is sent and no reply end is read: the chunk sequence must be next in the stream,
  // and what follows it is left to the caller.
  state->busy = 1;
  const Received got = receive_chunks(BlobSink{write_locator, loc, loc}, type, state, s);
  const int refused_code = loc->status;
  const int closed = locator_close(loc);
  // After a refusal the buffer stays, since it holds the part of the value that fitted.
  if (got == BROKEN) locator_drop_new_buffer(loc, before);
  return finish(got, refused_code, truncated, closed);
}

// The engine's side of the message stream: request items read from the
// session, reply items written big-endian, errors and completions.
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"

// Moves integers, strings and raw bytes between an engine and its message stream. The readers pull
// through the callback in e->wire and return 0 or -1; the writers append to the buffer e->reply
// and report nothing. Integers travel big-endian, and a string is a 16-bit length, its bytes and
// one pad byte after an odd length. A failed read may already have consumed part of an item, so
// the batch cannot be resumed from there.
int eng_get_bytes(StandinEngine *e, void *out, int n) {
  if (n <= 0) return 0;
  return e->wire->read(e->wire->source, static_cast<uint8_t *>(out), n);
}

int eng_get_u16(StandinEngine *e, int *v) {
  uint8_t b[2];
  if (eng_get_bytes(e, b, 2) != 0) return -1;
  *v = b[0] << 8 | b[1];
  return 0;
}

// The top byte is widened before its shift, so FF FF FF FF reads as 4294967295 and not as -1.
int eng_get_u32(StandinEngine *e, int64_t *v) {
  uint8_t b[4];
  if (eng_get_bytes(e, b, 4) != 0) return -1;
  *v = static_cast<int64_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  return 0;
}

int eng_skip_pad(StandinEngine *e, int n) {
  uint8_t pad = 0;
  return (n & 1) != 0 ? eng_get_bytes(e, &pad, 1) : 0;
}

// The 16-bit length bounds the resize at 65535 bytes; a length of 0 reads neither data nor pad.
int eng_get_string(StandinEngine *e, std::string *out) {
  int len = 0;
  if (eng_get_u16(e, &len) != 0) return -1;
  out->resize(static_cast<size_t>(len));
  if (eng_get_bytes(e, out->data(), len) != 0) return -1;
  return eng_skip_pad(e, len);
}

void eng_put_u16(StandinEngine *e, int v) {
  e->reply->push_back(static_cast<uint8_t>(v >> 8));
  e->reply->push_back(static_cast<uint8_t>(v));
}

// Only the low 32 bits go out, so -1 is sent as FF FF FF FF.
void eng_put_u32(StandinEngine *e, int64_t v) {
  eng_put_u16(e, static_cast<int>(v >> 16 & 0xFFFF));
  eng_put_u16(e, static_cast<int>(v & 0xFFFF));
}

void eng_put_bytes(StandinEngine *e, const void *data, int n) {
  const uint8_t *p = static_cast<const uint8_t *>(data);
  e->reply->insert(e->reply->end(), p, p + n);
}

void eng_put_padded(StandinEngine *e, const void *data, int n) {
  eng_put_bytes(e, data, n);
  if ((n & 1) != 0) e->reply->push_back(0);
}

void eng_error(StandinEngine *e, int code, const std::string &text) {
  // Only the first error is written; later ones are dropped while the flag stands.
  if (e->failed) return;
  e->failed = true;
  // A negative rows_error selects the plain error item; from 0 up, the row count goes ahead of the
  // code.
  if (e->rows_error >= 0) {
    eng_put_u16(e, ENG_ROWS_ERROR);
    eng_put_u32(e, e->rows_error);
  } else {
    eng_put_u16(e, ENG_ERROR);
  }
  eng_put_u16(e, code & 0xFFFF);
  eng_put_u16(e, 0);
  eng_put_u16(e, 0);
  // The engine's texts are the files' UTF-8 until they go out.
  std::string cut = eng_to_wire(e, text.data(), text.size()).substr(0, 255);
  eng_put_u16(e, static_cast<int>(cut.size()));
  eng_put_padded(e, cut.data(), static_cast<int>(cut.size()));
}

void eng_done(StandinEngine *e, int warnings, int64_t rows, int64_t serial) {
  eng_put_u16(e, ENG_DONE);
  eng_put_u16(e, warnings);
  eng_put_u32(e, rows);
  eng_put_u32(e, 0);
  eng_put_u32(e, serial);
}

// SQLite's message names the table or column after a colon.
void eng_sqlite_error(StandinEngine *e, sqlite3 *db) {
  const char *message = sqlite3_errmsg(db);
  struct Kind {
    const char *start;
    int code;
  };
  static const Kind kKinds[] = {
      {"no such table: ", ENG_ENO_TABLE},
      {"no such column: ", ENG_ENO_COLUMN},
      {"UNIQUE constraint failed: ", ENG_EDUPLICATE},
      {"NOT NULL constraint failed: ", ENG_ENOT_NULL},
      {"near ", ENG_ESYNTAX},
      {"incomplete input", ENG_ESYNTAX},
      {"table ", ENG_EOTHER},
  };
  for (const Kind &k : kKinds) {
    size_t n = std::strlen(k.start);
    if (std::strncmp(message, k.start, n) == 0) {
      // The first matching start wins. "no such table: orders" sends just "orders", while syntax
      // and other errors keep SQLite's whole message.
      eng_error(e, k.code, k.code == ENG_ESYNTAX || k.code == ENG_EOTHER ? message : message + n);
      return;
    }
  }
  eng_error(e, ENG_EOTHER, message);
}

// The stand-in's session: request batches ended by 12, answered as the
// database server answers the start-up messages.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/tests/standin/standin.h"

namespace {

enum {
  MSG_EOT = 12,
  MSG_ERROR = 13,
  MSG_VERSION = 53,
  MSG_EXIT = 56,
  MSG_INFO = 81,
  MSG_TXN_STATE = 84,
  ENOT_ENGINE = -201,  // no engine behind the stand-in yet
  EINTERRUPTED = -213,
};

// The data of the association; on a multiplexed connection the relay
// has taken the session headers off.
struct Stream {
  int in, out;
  bool split;
  uint8_t data[8192];
  int pos, len;
  std::vector<uint8_t> reply;
  int batches;  // answered so far
  StandinEngine *engine;
};

int refill(Stream *s) {
  s->pos = s->len = 0;
  pollfd entry = {s->in, POLLIN, 0};
  if (poll(&entry, 1, 30000) <= 0) return -1;
  ssize_t n = read(s->in, s->data, sizeof s->data);
  if (n <= 0) return -1;
  s->len = static_cast<int>(n);
  return 0;
}

int get_bytes(Stream *s, uint8_t *out, int n) {
  for (int i = 0; i < n; ++i) {
    if (s->pos == s->len && refill(s) != 0) return -1;
    out[i] = s->data[s->pos++];
  }
  return 0;
}

int get_u16(Stream *s, int *v) {
  uint8_t b[2];
  if (get_bytes(s, b, 2) != 0) return -1;
  *v = b[0] << 8 | b[1];
  return 0;
}

int read_request(void *source, uint8_t *out, int n) {
  return get_bytes(static_cast<Stream *>(source), out, n);
}

// A string of the message stream: u16 length, bytes, a pad after odd.
int skip_string(Stream *s, int *len) {
  if (get_u16(s, len) != 0) return -1;
  uint8_t skip[2];
  for (int i = 0; i < *len + (*len & 1); ++i) {
    if (get_bytes(s, skip, 1) != 0) return -1;
  }
  return 0;
}

void put_u16(Stream *s, int v) {
  s->reply.push_back(static_cast<uint8_t>(v >> 8));
  s->reply.push_back(static_cast<uint8_t>(v));
}

void put_text(Stream *s, const char *text) {
  int n = static_cast<int>(std::strlen(text));
  put_u16(s, n);
  s->reply.insert(s->reply.end(), text, text + n);
  if ((n & 1) != 0) s->reply.push_back(0);
}

int flush(Stream *s) {
  int result = standin_write(s->out, s->reply.data(), static_cast<int>(s->reply.size()), s->split);
  s->reply.clear();
  return result;
}

// 81 with kind 6 carries the client's settings; kind 1 asks for the
// product information, answered at once.
int info(Stream *s) {
  int kind = 0, word = 0;
  if (get_u16(s, &kind) != 0) return -1;
  if (kind == 1) {
    if (get_u16(s, &word) != 0 || get_u16(s, &word) != 0) return -1;
    const uint8_t product[] = {0, 0, 3, 0xAC, 'T', 'A', 'L', 'M'};  // version 940
    put_u16(s, MSG_INFO);
    put_u16(s, 2);
    put_u16(s, sizeof product);
    s->reply.insert(s->reply.end(), product, product + sizeof product);
    for (int item : {3, 4}) {
      put_u16(s, item);
      put_u16(s, 4);
      put_u16(s, 0);
      put_u16(s, 1);
    }
    put_u16(s, 0);
    return flush(s);
  }
  for (int i = 0; i < 3; ++i) {
    if (get_u16(s, &word) != 0) return -1;
  }
  for (int len = 1; len != 0;) {
    if (skip_string(s, &len) != 0) return -1;
    int value = 0;
    if (skip_string(s, &value) != 0) return -1;
  }
  return 0;
}

// Waits for the urgent byte of an interrupt: 1 when it came.
int interrupted(int fd) {
  pollfd entry = {fd, POLLPRI, 0};
  if (poll(&entry, 1, 10000) <= 0) return 0;
  uint8_t byte = 0;
  return recv(fd, &byte, 1, MSG_OOB) == 1 && byte == 'B' ? 1 : 0;
}

void put_error(Stream *s, int code) {
  put_u16(s, MSG_ERROR);
  put_u16(s, code & 0xFFFF);
  put_u16(s, 0);
  put_u16(s, 0);
  put_u16(s, 0);
}

// The bytes a -reply switch gives in hexadecimal; "a,b,c" answers the
// first batch with a, the second with b and every later one with c.
void put_hex(Stream *s, const char *hex) {
  for (int skip = s->batches++; skip > 0 && std::strchr(hex, ',') != nullptr; --skip)
    hex = std::strchr(hex, ',') + 1;
  for (; hex[0] != '\0' && hex[0] != ',' && hex[1] != '\0'; hex += 2) {
    char pair[3] = {hex[0], hex[1], '\0'};
    s->reply.push_back(static_cast<uint8_t>(std::strtol(pair, nullptr, 16)));
  }
}

// One batch up to 12: 0 to go on, 1 after the exit, -1 on failure.
int batch(Stream *s, const StandinOptions *o) {
  bool version = false, txn = false, other = false;
  for (;;) {
    int code = 0;
    if (get_u16(s, &code) != 0) return -1;
    if (code == MSG_EOT) break;
    if (code == MSG_VERSION)
      version = true;
    else if (code == MSG_TXN_STATE)
      txn = true;
    else if (code == MSG_EXIT) {
      put_u16(s, 0);
      flush(s);
      return 1;
    } else if (code == MSG_INFO) {
      if (info(s) != 0) return -1;
    } else if (!o->slow && o->reply == nullptr && standin_engine_takes(code)) {
      StandinWire wire = {s, read_request, &s->reply};
      if (standin_engine_request(s->engine, code, &wire) != 0) return -1;
    } else {
      other = true;
    }
  }
  standin_engine_end_batch(s->engine);
  if (o->reply != nullptr) {
    put_hex(s, o->reply);
    return flush(s) != 0 || o->hangup ? -1 : 0;
  }
  if (other) {
    put_error(s, o->slow && interrupted(s->in) ? EINTERRUPTED : ENOT_ENGINE);
  } else if (version) {
    put_u16(s, MSG_VERSION);
    put_text(s, o->version != nullptr ? o->version : "9.40");
  } else if (txn) {
    put_u16(s, MSG_TXN_STATE);
    put_u16(s, o->txn_open || standin_engine_in_transaction(s->engine) ? 1 : 0);
  }
  put_u16(s, MSG_EOT);
  return flush(s) != 0 || o->hangup ? -1 : 0;
}

}  // namespace

void standin_session(int in, int out, const StandinOptions *o, const std::string &locale) {
  Stream *s = new Stream();
  s->in = in;
  s->out = out;
  s->split = o->split;
  s->engine = standin_engine_new(&o->engine, locale);
  while (batch(s, o) == 0) {
  }
  standin_engine_free(s->engine);
  delete s;
}

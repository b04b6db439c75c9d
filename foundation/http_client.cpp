// The HTTP/1.0 client of URL streams: one GET per connection, the whole
// document fetched into the stream's memory on first use. The reply must
// carry a 2xx status and a content length.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/net_wait.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "platform/http.h"
#include "platform/sockets.h"

namespace {

constexpr int64_t HEADER_BLOCK = 1024;
constexpr int64_t HEADER_SLACK = 511;
// A header this long is no HTTP reply: the read stops rather than grow.
constexpr int64_t HEADER_LIMIT = 64 * 1024;
// Bytes taken in one turn of the wait, so the progress box keeps drawing.
constexpr int64_t TURN_BYTES = 2048;
constexpr int BODY_BLOCK = 64 * 1024;
constexpr int STATUS_LINE_MAX = 254;
constexpr int SEND_WAIT_MS = 1000;

// Receives and discards what the peer still sends.
void socket_drain(StreamRecord *s) {
  char block[1024];
  while (s->descriptor >= 0 && platform_receive(s->descriptor, block, sizeof block) > 0) {
  }
}

bool header_complete(const NetInfo *net) {
  return platform_http_header_complete(net->buffer, net->position);
}

int drop_header(StreamRecord *s, int status) {
  mem_free_and_null(&s->net->buffer);
  s->net->size = 0;
  s->net->position = 0;
  if (status == IO_ERROR) socket_close(s);
  return status;
}

// The continuation that receives the header byte by byte, so nothing past
// it is consumed.
int http_read_header(StreamRecord *s) {
  NetInfo *net = s->net;
  if (net->buffer == nullptr) {
    net->buffer = static_cast<uint8_t *>(mem_alloc_raw(HEADER_BLOCK));
    if (net->buffer == nullptr) {
      socket_drain(s);
      return IO_NO_MEMORY;
    }
    net->size = HEADER_BLOCK;
    net->position = 0;
  }
  for (int64_t taken = 0; !header_complete(net); taken++) {
    if (net->position >= HEADER_LIMIT) return drop_header(s, NET_BAD_REPLY);
    if (net->size - net->position <= HEADER_SLACK) {
      if (!mem_resize(&net->buffer, static_cast<size_t>(net->size),
                      static_cast<size_t>(net->size + HEADER_BLOCK)))
        return drop_header(s, IO_NO_MEMORY);
      net->size += HEADER_BLOCK;
    }
    if (taken >= TURN_BYTES) return -1;
    const long got = platform_receive(s->descriptor, net->buffer + net->position, 1);
    if (got == PLATFORM_RECEIVE_LATER) return -1;
    if (got <= 0) return drop_header(s, IO_ERROR);
    net->position++;
  }
  net->buffer[net->position] = 0;
  return IO_OK;
}

// The continuation that receives the body into the stream's document.
int http_read_body(StreamRecord *s) {
  NetInfo *net = s->net;
  uint8_t block[BODY_BLOCK];
  int64_t taken = 0;
  while (net->position < net->size) {
    if (taken > TURN_BYTES - 1) {
      net_wait_ops.progress(net->position, net->size);
      return -1;
    }
    const int64_t left = net->size - net->position;
    const long got = platform_receive(s->descriptor, block,
                                      static_cast<size_t>(left < BODY_BLOCK ? left : BODY_BLOCK));
    if (got == PLATFORM_RECEIVE_LATER) return -1;
    if (got <= 0) break;
    if (url_buffer_append(s, block, static_cast<int32_t>(got)) != IO_OK) {
      socket_drain(s);
      return IO_NO_MEMORY;
    }
    net->position += got;
    taken += got;
  }
  if (net->position == net->size) return IO_OK;
  socket_close(s);
  return IO_ERROR;
}

// Runs the step once and, while it is pending on an open socket, waits in
// the progress box. The step's status; a failure closes the stream.
int run_step(StreamRecord *s, NetStep step) {
  NetInfo *net = s->net;
  net->continuation = step;
  net->result = NET_PENDING;
  if (!net_run_step(s) && s->descriptor >= 0) {
    char text[PSTR_MAX_LEN * 2];
    format_text(text, sizeof text, msg_cstr(MSG_NET_RECEIVING), net->host);
    net_wait_ops.wait(s, NET_WAIT_READ, text);
  }
  net->continuation = nullptr;
  if (net->result > 0) socket_close(s);
  return net->result;
}

}  // namespace

int http_get(StreamRecord *s) {
  NetInfo *net = s->net;
  char request[3 * PSTR_MAX_LEN + 128];
  const int n =
      platform_http_request(request, sizeof request, net->remote_path, net->host, net->port);
  if (n < 0 || !platform_send_all(s->descriptor, request, static_cast<size_t>(n), SEND_WAIT_MS))
    return IO_ERROR;
  mem_free_and_null(&net->buffer);
  net->size = 0;
  net->position = 0;
  msg_copy_cstr(MSG_HTTP_NO_REPLY, http_status_line);
  const int header_status = run_step(s, http_read_header);
  if (header_status != IO_OK) return header_status;
  char *header = reinterpret_cast<char *>(net->buffer);
  const int status = platform_http_status(header, http_status_line, STATUS_LINE_MAX);
  const int64_t length = platform_http_content_length(header, url_document_limit);
  mem_free_and_null(&net->buffer);
  net->position = 0;
  if (length < 0) return IO_NO_MEMORY;
  if (status < 200 || status > 299 || length == 0) return NET_BAD_REPLY;
  net->size = length;
  const int body_status = run_step(s, http_read_body);
  net->size = 0;
  net->position = 0;
  if (body_status != IO_OK) return body_status;
  s->base_offset = 0;
  s->position = 0;
  return IO_OK;
}

int url_fetch(StreamRecord *s) {
  if (!(s->flags & STREAM_FLAG_OPEN) || s->net == nullptr || !(s->net->flags & NET_CONNECTED))
    return IO_NOT_CONNECTED;
  if (s->buffer != nullptr) return IO_OK;
  const int status = s->kind == STREAM_KIND_HTTP ? http_get(s) : IO_FETCH_UNSUPPORTED;
  // The document is read from memory now: the stream stays open.
  platform_socket_close(s->descriptor);
  s->descriptor = -1;
  return status;
}

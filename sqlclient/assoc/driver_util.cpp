// What the stream transports share: descriptor waits, blocking modes,
// transfer buffers and the error fields.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/assoc/oslib_wait.h"

namespace {

// Gives stream transports their common mechanics: waiting on a descriptor, switching its blocking
// mode, and moving data through buffers registered with the association. A send or receive takes a
// buffer out of the association and puts it back when done, so each buffer has one holder at a
// time. tp_alloc_stream_buffers registers the four buffers and tp_free_stream_buffers takes them
// out again to free them. Failures are reported through the control block.
long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000;
}

short events_of(int mode) {
  switch (mode) {
    case 1:
      return POLLIN;
    case 2:
      return POLLOUT;
    case 3:
      return POLLIN | POLLOUT | POLLPRI;
    case 4:
      return POLLIN | POLLPRI;
    default:
      return POLLOUT | POLLPRI;
  }
}

// The descriptors and blocks of the four buffers, freed together.
struct StreamBlocks {
  rscbufctl *send, *receive, *urgent_receive, *urgent_send;
  // Three blocks serve four descriptors: the urgent receive descriptor points into the association
  // itself and so has none here.
  char *send_block, *receive_block, *urgent_block;
};

void free_blocks(StreamBlocks *b) {
  for (rscbufctl **d : {&b->send, &b->receive, &b->urgent_receive, &b->urgent_send})
    mem_free_and_null(d);
  for (char **block : {&b->send_block, &b->receive_block, &b->urgent_block})
    mem_free_and_null(block);
}

// The room for headers stays free in front of the data. With a size of 4096 and an offset of 96, p
// starts 96 bytes in and 4000 bytes remain. The offset must not exceed the size, or the unsigned
// remainder would wrap.
void describe(rscbufctl *d, char *block, int size, int offset) {
  d->buff = block;
  d->lbuff = size;
  d->p_offset = offset;
  d->p = block + offset;
  d->size = static_cast<uint32_t>(size - offset);
}

// Frees a registered descriptor and, when asked, its block.
void free_registered(NvcAssoc *assoc, int flags, bool with_block) {
  rscbufctl *d = nullptr;
  // A buffer that is not registered at this moment cannot be taken, and is then left alone.
  if (nvc_buffer_take(assoc, flags, &d) != 0) return;
  if (with_block) mem_free_and_null(&d->buff);
  mem_free_and_null(&d);
}

}  // namespace

// poll() rather than select(): descriptors at FD_SETSIZE or above are
// waited on as any other. A wait under a deadline (a connect, a
// disconnect) ends at it, and goes in steps between which the program is
// asked whether to stop: it ends then as interrupted (EINTR).
int tp_wait_fd(int fd, int seconds, int milliseconds, int mode) {
  // 1. and 2.
  if (seconds == 0 && milliseconds == 0) return 0;
  const bool watched = cli_wait_bound(-1) >= 0;
  // Seconds win over milliseconds when both are given: 2 and 500 ask for 2000 ms, before any
  // deadline is applied.
  const long wait = cli_wait_bound(seconds != 0 ? seconds * 1000 : milliseconds);
  // 3.
  const long start = now_ms();
  pollfd entry = {fd, events_of(mode), 0};
  for (;;) {
    // The time left is worked out anew from the start in each round, so interrupted or stepwise
    // polls do not lengthen the whole wait.
    const long left = wait - (now_ms() - start);
    if (left <= 0) return errno = ETIMEDOUT, -1;
    // 4. and 5.
    const int step = watched && left > CLI_WAIT_STEP_MS ? CLI_WAIT_STEP_MS : static_cast<int>(left);
    const int ready = poll(&entry, 1, step);
    // poll() also reports errors and hang-ups that were not asked for. The result 0 therefore
    // means that the descriptor has something to tell, not that the next read or write will
    // succeed.
    if (ready > 0) return 0;
    // A signal alone does not end the wait; the loop goes on with the time that remains.
    if (ready < 0 && errno != EINTR) return -1;
    // 6.
    if (watched && cli_wait_stop_asked()) return errno = EINTR, -1;
  }
}

int tp_set_nonblocking(TransportEndpoint *ep, int fd, NvcControl *control) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    tp_set_error(control, TP_EMODE, errno);
    return -1;
  }
  // The flags are saved as they were before the change, for tp_restore_blocking to put back.
  ep->saved_fd_flags = flags;
  ep->flags |= TP_NONBLOCKING;
  return 0;
}

int tp_restore_blocking(TransportEndpoint *ep, int fd, NvcControl *control) {
  // The nonblocking bit is masked out even of the saved flags: after two calls of
  // tp_set_nonblocking in a row they would contain it.
  if (fcntl(fd, F_SETFL, ep->saved_fd_flags & ~O_NONBLOCK) < 0) {
    tp_set_error(control, TP_EMODE, errno);
    return -1;
  }
  ep->flags &= ~TP_NONBLOCKING;
  return 0;
}

NvcControl *tp_set_error(NvcControl *control, int code, int os_error) {
  control->nvccode = code;
  control->oserr = os_error;
  return control;
}

int tp_peer_address_new(int kind, const char *text, TpPeerAddress **out, NvcControl *control) {
  auto *record = static_cast<TpPeerAddress *>(mem_alloc_zero_quiet(sizeof(TpPeerAddress)));
  char *copy = cli_text_copy(text);
  // Either allocation may have failed alone, so both are released; the caller's pointer is written
  // only on success.
  if (record == nullptr || copy == nullptr) {
    mem_free_and_null(&record);
    mem_free_and_null(&copy);
    tp_set_error(control, TP_ENOMEM, ENOMEM);
    return -1;
  }
  *record = {kind, copy};
  *out = record;
  return 0;
}

int tp_send_whole(TransportEndpoint *ep, rscbufctl *buffer, int ready, const TpWriter *writer,
                  NvcControl *control) {
  int result = ready;
  while (result == 0 && buffer->size > 0) {
    ssize_t n = writer->write(writer->fd, buffer->p, buffer->size);
    if (n >= 0) {
      // Progress is kept in the descriptor itself. If 60 of 100 bytes go out and the next write
      // would block, p stands 60 bytes further, size is 40, and a later send continues from there.
      buffer->p += n;
      buffer->size -= static_cast<uint32_t>(n);
    } else if (errno == EAGAIN) {
      control->nvccode = TP_WOULDBLOCK;
      result = -1;
    } else if (errno != EINTR) {
      tp_set_error(control, writer->error, errno);
      if (writer->reset_on_error && buffer->type != -2) nvc_buffer_reset(buffer);
      result = -1;
    }
  }
  if (result == 0) {
    if (buffer->type != -2) nvc_buffer_put(ep->assoc, NVC_BUF_SEND, buffer);
  } else if (buffer->type != -2 && ep->assoc->buffers[1] == nullptr) {
    ep->assoc->buffers[1] = buffer;
  }
  return result;
}

int tp_receive_into(TransportEndpoint *ep, rscbufctl **slot, int error, NvcControl *control,
                    int (*read_into)(TransportEndpoint *ep, rscbufctl *buffer,
                                     NvcControl *control)) {
  // Remembers who supplied the buffer. One taken here goes back to the association after a failed
  // read and the slot is emptied; one brought by the caller stays in the slot.
  bool taken = *slot == nullptr;
  if (taken && nvc_buffer_take(ep->assoc, NVC_BUF_RECEIVE, slot) != 0) {
    tp_set_error(control, error, 0);
    return -1;
  }
  if (read_into(ep, *slot, control) == 0) return 0;
  if (taken) {
    nvc_buffer_put(ep->assoc, NVC_BUF_RECEIVE, *slot);
    *slot = nullptr;
  }
  return -1;
}

int tp_alloc_stream_buffers(TransportEndpoint *ep, NvcAssoc *assoc, NvcControl *control) {
  StreamBlocks b = {};
  for (rscbufctl **d : {&b.send, &b.receive, &b.urgent_receive, &b.urgent_send})
    *d = static_cast<rscbufctl *>(mem_alloc_zero_quiet(sizeof(rscbufctl)));
  size_t size = static_cast<size_t>(ep->buffer_size);
  b.send_block = static_cast<char *>(mem_alloc_zero_quiet(size));
  b.receive_block = static_cast<char *>(mem_alloc_zero_quiet(size));
  b.urgent_block = static_cast<char *>(mem_alloc_zero_quiet(1));
  // Nothing is registered until all seven allocations have succeeded, so a failure can free
  // everything at once without touching the association.
  if (b.send == nullptr || b.receive == nullptr || b.urgent_receive == nullptr ||
      b.urgent_send == nullptr || b.send_block == nullptr || b.receive_block == nullptr ||
      b.urgent_block == nullptr) {
    free_blocks(&b);
    tp_set_error(control, TP_ENOMEM, ENOMEM);
    return -1;
  }
  describe(b.send, b.send_block, ep->buffer_size, assoc->header_room);
  describe(b.receive, b.receive_block, ep->buffer_size, assoc->header_room);
  // Urgent data is received into a byte of the association's own area, which must not be freed as
  // a block.
  describe(b.urgent_receive, reinterpret_cast<char *>(assoc->urgent_area + 1), 1, 0);
  describe(b.urgent_send, b.urgent_block, 1, 0);
  nvc_buffer_put(assoc, NVC_BUF_SEND, b.send);
  nvc_buffer_put(assoc, NVC_BUF_RECEIVE, b.receive);
  nvc_buffer_put(assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, b.urgent_receive);
  nvc_buffer_put(assoc, NVC_BUF_SEND | NVC_BUF_URGENT, b.urgent_send);
  return 0;
}

void tp_free_stream_buffers(TransportEndpoint *ep, NvcAssoc *assoc) {
  free_registered(assoc, NVC_BUF_SEND, true);
  free_registered(assoc, NVC_BUF_RECEIVE, true);
  free_registered(assoc, NVC_BUF_SEND | NVC_BUF_URGENT, true);
  // The descriptor alone is freed, since its byte lies inside the association.
  free_registered(assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, false);
  mem_free_and_null(&ep->priv);
}

int tp_check_local_host(const char *address, NvcControl *control) {
  if (address == nullptr) return tp_set_error(control, TP_EBADADDR, 0), -1;
  char local[257];
  if (gethostname(local, sizeof local) != 0) return tp_set_error(control, TP_ENOMEM, errno), -1;
  // gethostname() need not terminate a name that was cut to fit.
  local[sizeof local - 1] = '\0';
  const char *bar = std::strchr(address, '|');
  // Only the part before the first bar is compared, and the lengths must agree: on host "db1",
  // "db1|5000|soctcp" passes while "db10|5000|soctcp" fails. An address starting with '&' passes
  // without comparison.
  size_t len = bar != nullptr ? static_cast<size_t>(bar - address) : std::strlen(address);
  if (address[0] == '&') return 0;
  if (len == std::strlen(local) && std::strncmp(address, local, len) == 0) return 0;
  tp_set_error(control, TP_EBADADDR, 0);
  return -1;
}

int cli_is_digits(const char *text) {
  for (const char *p = text; *p != '\0'; ++p) {
    // The table entry of a character lies one past its code. The unsigned cast keeps bytes above
    // 127 from giving a negative index. An empty text has no failing character and gives 1.
    if ((cli_ctype[static_cast<unsigned char>(*p) + 1] & CLI_DIGIT) == 0) return 0;
  }
  return 1;
}

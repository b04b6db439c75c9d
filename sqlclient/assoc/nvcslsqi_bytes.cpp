// The bytes of a connection packet, gathered from as many receive buffers
// as it takes on either side of the connection exchange.
#include <cstring>

#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"

int sl_fail(NvcControl *control, SlSession *s, int code) {
  s->state = SL_STATE_FAILED;
  control->nvccode = code;
  return -1;
}

int sl_receive_more(NvcControl *control, SlSession *s, SlPacketBytes *bytes) {
  rscbufctl *buffer = nullptr;
  if (sl_transport_recv(control, &buffer) != 0) {
    if (control->nvccode != SL_EMALFORMED) control->nvccode = SL_ENOREPLY;
    s->state = SL_STATE_FAILED;
    return -1;
  }
  uint32_t n = buffer->size;
  bool fits = n <= sizeof bytes->data - bytes->len;
  if (fits) std::memcpy(bytes->data + bytes->len, buffer->p, n);
  nvc_buffer_put(control->ascid, NVC_BUF_RECEIVE, buffer);
  if (!fits) return sl_fail(control, s, SL_EMALFORMED);
  bytes->len += n;
  return 0;
}

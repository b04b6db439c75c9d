// The association requests of the message stream.
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/esql/sqli_stream.h"

int sqli_nvc_send(NvcControl *ctl, rscbufctl *buffer) {
  rscbufctl *registered = nullptr;
  if (nvc_buffer_take(ctl->ascid, NVC_BUF_SEND, &registered) != 0 || registered != buffer)
    return nvc_fail(ctl, -25563, nullptr);
  if (buffer->size == 0) {
    nvc_buffer_put(ctl->ascid, NVC_BUF_SEND, buffer);
    return 0;
  }
  return sl_send(ctl, buffer);
}

int sqli_nvc_receive(NvcControl *ctl, rscbufctl **buffer) { return sl_receive(ctl, buffer); }

int sqli_nvc_get_buffer(NvcControl *ctl, rscbufctl **buffer) {
  if (!nvc_assoc_valid(ctl->ascid)) return nvc_fail(ctl, NVC_EBADASSOC, nullptr);
  if (nvc_buffer_take(ctl->ascid, NVC_BUF_SEND | NVC_BUF_LOOK, buffer) != 0)
    return nvc_fail(ctl, -25567, nullptr);
  (*buffer)->type = -1;
  ctl->nvccode = 0;
  return 0;
}

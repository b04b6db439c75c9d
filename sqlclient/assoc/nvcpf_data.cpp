// The protocol family's requests on an open association: data go to the
// session layer, or straight to the driver on a direct connection.
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// Passes requests on an association to the layer below it. PfState's version picks the route for
// data and queries: -1 marks a direct connection, served by the transport calls, and other values
// go through the session layer. Sending, receiving and interrupting need PF_STATE_OPEN, while
// pf_info needs only a non-null state.
bool direct(const PfState *pf) { return pf->version == -1; }

int check_open(NvcControl *control, const PfState *pf) {
  if (pf == nullptr || pf->state != PF_STATE_OPEN) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  return 0;
}

}  // namespace

int pf_send(NvcControl *control, PfState *pf, int has_buffer, rscbufctl *buffer) {
  if (check_open(control, pf) != 0) return -1;
  if (has_buffer != -1 || buffer == nullptr) return nvc_fail(control, NVC_EARGS, nullptr);
  // An empty buffer sends nothing: it is handed back with nvc_buffer_put, and that counts as
  // success.
  if (buffer->size == 0) return nvc_buffer_put(control->ascid, NVC_BUF_SEND, buffer) == 0 ? 0 : -1;
  return direct(pf) ? sl_transport_send(control, buffer) : sl_send(control, buffer);
}

int pf_receive(NvcControl *control, PfState *pf, int16_t *has_buffer, rscbufctl **buffer) {
  *has_buffer = 0;
  *buffer = nullptr;
  if (check_open(control, pf) != 0) return -1;
  rscbufctl *got = nullptr;
  // The result goes to a local first, so after a failure the caller still sees 0 and null.
  int result = direct(pf) ? sl_transport_recv(control, &got) : sl_receive(control, &got);
  if (result != 0) return -1;
  *has_buffer = -1;
  *buffer = got;
  return 0;
}

int pf_interrupt(NvcControl *control, PfState *pf) {
  if (check_open(control, pf) != 0) return -1;
  return sl_interrupt(control);
}

int pf_info(NvcControl *control, PfState *pf, int item, void *answer) {
  if (pf == nullptr) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // The answer points into pf itself, so it is good only while pf lives.
  if (item == 2) {
    *static_cast<void **>(answer) = &pf->names;
    return 0;
  }
  if (item == 258) return 0;
  TpInfoItem request = {item, answer};
  return pf->version == -1 ? sl_transport_info(control, &request) : sl_info(control, &request);
}

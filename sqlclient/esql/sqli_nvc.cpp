// The association requests of the message stream.
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/esql/sqli_stream.h"

// A has_buffer of -1 marks the data argument as carrying a buffer; sqli_nvc_receive tests the
// reply for the same value.
int sqli_nvc_send(NvcControl *ctl, rscbufctl *buffer) {
  NvcRequest req = {};
  req.type = NVC_SEND;
  req.args.data.has_buffer = -1;
  req.args.data.buffer = buffer;
  return nvc_request(ctl, &req) != 0 ? -1 : 0;
}

int sqli_nvc_receive(NvcControl *ctl, rscbufctl **buffer) {
  NvcRequest req = {};
  req.type = NVC_RECEIVE;
  req.args.data.has_buffer = -1;
  // A request can succeed and still bring no buffer: *buffer is then null, which sqli_receive
  // counts as a failure.
  if (nvc_request(ctl, &req) != 0) return -1;
  *buffer = req.args.data.has_buffer == -1 ? req.args.data.buffer : nullptr;
  return 0;
}

int sqli_nvc_get_buffer(NvcControl *ctl, rscbufctl **buffer) {
  NvcRequest req = {};
  req.type = NVC_GET_BUFFER;
  if (nvc_request(ctl, &req) != 0) return -1;
  *buffer = req.args.buffer.buffer;
  return 0;
}

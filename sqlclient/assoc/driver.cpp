// The transport driver's operations: bind an association to a transport
// by the protocol of its address and dispatch to the transport's slots.
#include "sqlclient/assoc/driver.h"

#include <cstring>

#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_pipe.h"
#include "sqlclient/assoc/tp_shm.h"
#include "sqlclient/assoc/tp_socket.h"

namespace {

// Maps the last part of an address to a table row and forwards each operation to that transport's
// slots. Connect, and listen in mode 0, attach a new connection record to the control block's
// association and call the slot through the table row; later operations find the record again and
// call through the slots held in its endpoint, so those must be filled by then. Accept copies the
// listener's record into the new association instead. The connection state set along the way
// decides how close treats the descriptors.
const AddressFamily kInternet = {2, "internet"};

// A row's index is stored in the connection record and also travels in hand-off records, so
// reordering the rows changes what a stored index means. The searches stop at the null name, which
// must stay last.
const TransportDescriptor kTable[] = {
    {"ipcshm", 10, nullptr, "sharemem", &tp_shm_ops},
    {"ipcpip", 9, nullptr, "pipe", &tp_pipe_ops},
    {"soctcp", 1, &kInternet, "socket", &tp_socket_ops},
    {nullptr, 0, nullptr, nullptr, nullptr},
};

// The association's connection record, or null with -25546.
TransportConnection *connection_of(NvcControl *control) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->transport == nullptr) {
    control->nvccode = NVC_EBADASSOC;
    return nullptr;
  }
  return assoc->transport;
}

// Attaches a fresh connection record for the request's server entry.
TransportConnection *attach(NvcControl *control, const TpConnectRequest *request) {
  const ServerEntry *entry = request->entry;
  const char *prefix = entry != nullptr ? entry->prefix : "";
  const char *protocol = entry != nullptr ? entry->protocol : "";
  if (nvc_endpoint_attach(control, 1, prefix, protocol) != 0) return nullptr;
  // The record is cleared before the back pointer is set; the other way round the pointer would be
  // lost.
  TransportConnection *connection = control->ascid->transport;
  *connection = {};
  connection->endpoint.assoc = control->ascid;
  return connection;
}

// Binds the row named by the address into the endpoint: its index, or -1.
int bind_row(TransportConnection *connection, const char *address, NvcControl *control) {
  // Only the protocol, name and alias are bound here. The endpoint's slots stay empty, which is
  // why connect and listen use the table row for their first call.
  int row = sl_find_transport(address);
  if (row < 0) {
    control->nvccode = TP_ENOTRANSPORT;
    return -1;
  }
  TransportEndpoint &ep = connection->endpoint;
  ep.protocol = kTable[row].protocol;
  ep.name = kTable[row].name;
  ep.alias = kTable[row].alias;
  if (kTable[row].ops == nullptr) {
    control->nvccode = TP_ENOOPS;
    return -1;
  }
  return row;
}

}  // namespace

const TransportDescriptor *tp_transport_table() { return kTable; }

int sl_find_transport(const char *address) {
  // The last bar counts, so host and service may have any form. For "db1|5000|soctcp" the text
  // after it is "soctcp", which gives row 2; an address without a bar, or a null one, gives -1.
  const char *bar = address != nullptr ? std::strrchr(address, '|') : nullptr;
  if (bar == nullptr) return -1;
  for (int row = 0; kTable[row].name != nullptr; ++row) {
    if (std::strcmp(kTable[row].name, bar + 1) == 0) return row;
  }
  return -1;
}

int tp_bind_ops(TransportEndpoint *ep) {
  for (int row = 0; kTable[row].name != nullptr; ++row) {
    // Matches on the protocol number already in the endpoint: 9 selects the pipe row. The slots
    // are copied by value, so an endpoint needs no table lookup for later calls.
    if (kTable[row].protocol == ep->protocol && kTable[row].ops != nullptr) {
      ep->ops = *kTable[row].ops;
      return 0;
    }
  }
  return -1;
}

int sl_transport_connect(NvcControl *control, const TpConnectRequest *request) {
  // 1. and 2.
  TransportConnection *connection = attach(control, request);
  if (connection == nullptr) return -1;
  connection->flags |= 0x02;
  connection->state = TP_STATE_CONNECTING;
  // 3. to 5.
  if (request->address_kind != 1) return 0;
  int row = bind_row(connection, request->address, control);
  if (row < 0) return -1;
  // 6.
  if (kTable[row].ops->connect(&connection->endpoint, request, control) != 0) {
    // The failed record stays attached to the association; releasing it is left to a later close.
    connection->flags |= 0x04;
    connection->state = TP_STATE_CLOSED;
    return -1;
  }
  connection->transport = row;
  connection->state = TP_STATE_OPEN;
  return 0;
}

int sl_transport_listen(NvcControl *control, const TpConnectRequest *request, int mode) {
  if (mode == 0) {
    TransportConnection *connection = attach(control, request);
    if (connection == nullptr) return -1;
    connection->flags |= 0x10 | 0x01;
    connection->state = TP_STATE_LISTENING;
    if (request->address_kind != 1) return 0;
    int row = bind_row(connection, request->address, control);
    if (row < 0) return -1;
    if (kTable[row].ops->listen(&connection->endpoint, request, 0, control) != 0) {
      connection->flags |= 0x04;
      connection->state = TP_STATE_CLOSED;
      return -1;
    }
    connection->transport = row;
    return 0;
  }
  // Modes other than 0 reuse the record that mode 0 attached. Mode 1 closes just the listening
  // side and detaches nothing, so a later call with another nonzero mode can listen again on the
  // same endpoint; the slot then receives 2, whatever that mode was.
  TransportConnection *connection = connection_of(control);
  if (connection == nullptr) return -1;
  TransportEndpoint *ep = &connection->endpoint;
  if (mode == 1) {
    connection->state = TP_STATE_CLOSED;
    return ep->ops.close(ep, TP_CLOSE_LISTENER, control);
  }
  connection->state = TP_STATE_LISTENING;
  return ep->ops.listen(ep, request, 2, control);
}

int sl_transport_accept(NvcControl *control, NvcAssoc *assoc, const TpConnectRequest *request) {
  TransportConnection *listener = connection_of(control);
  if (listener == nullptr) return -1;
  // The attach works on the association in the control block it is given. A copy pointing at the
  // new association leaves the caller's block on the listener, and only the error code has to be
  // carried back.
  NvcControl inner = *control;
  inner.ascid = assoc;
  if (nvc_endpoint_attach(&inner, 1, control->ascid->prefix, control->ascid->protocol) != 0) {
    control->nvccode = inner.nvccode;
    return -1;
  }
  TransportConnection *connection = assoc->transport;
  *connection = *listener;
  // The copied record brings the listener's slots along, so the new connection can dispatch
  // without a lookup. The private record and the peer address still belong to the listener and
  // must be dropped, or both endpoints would hold the same pointers. The association is redirected
  // for the same reason.
  connection->endpoint.priv = nullptr;
  connection->endpoint.peer = nullptr;
  connection->endpoint.assoc = assoc;
  connection->state = TP_STATE_ACCEPTING;
  TransportEndpoint *ep = &listener->endpoint;
  if (ep->ops.accept(ep, assoc, request, control) != 0) {
    listener->flags |= 0x04;
    connection->state = TP_STATE_CLOSED;
    return -1;
  }
  connection->state = TP_STATE_OPEN;
  return 0;
}

int sl_transport_send(NvcControl *control, rscbufctl *buffer) {
  TransportConnection *c = connection_of(control);
  return c != nullptr ? c->endpoint.ops.send(&c->endpoint, buffer, control) : -1;
}

int sl_transport_recv(NvcControl *control, rscbufctl **buffer) {
  TransportConnection *c = connection_of(control);
  return c != nullptr ? c->endpoint.ops.recv(&c->endpoint, buffer, control) : -1;
}

int sl_transport_send_urgent(NvcControl *control, rscbufctl *buffer) {
  TransportConnection *c = connection_of(control);
  return c != nullptr ? c->endpoint.ops.send_urgent(&c->endpoint, buffer, control) : -1;
}

int sl_transport_recv_urgent(NvcControl *control, rscbufctl **buffer) {
  TransportConnection *c = connection_of(control);
  if (c == nullptr) return -1;
  // Counts attempts, not successful receives: it goes up before the slot is called.
  c->urgent_count++;
  return c->endpoint.ops.recv_urgent(&c->endpoint, buffer, control);
}

int sl_transport_poll(NvcControl *control, int wait) {
  TransportConnection *c = connection_of(control);
  return c != nullptr ? c->endpoint.ops.poll(&c->endpoint, wait, control) : -1;
}

int sl_transport_info(NvcControl *control, TpInfoItem *item) {
  TransportConnection *c = connection_of(control);
  if (c == nullptr) return -1;
  // Codes 1 and 257 are settled without asking the transport. For 1 the answer must point to a
  // pointer, which is set to null; for 257 the answer is left untouched.
  if (item->code == 1) {
    *static_cast<void **>(item->answer) = nullptr;
    return 0;
  }
  if (item->code == 257) return 0;
  return c->endpoint.ops.info(&c->endpoint, item, control);
}

int sl_transport_close(NvcControl *control, int flags) {
  TransportConnection *c = connection_of(control);
  if (c == nullptr) return -1;
  TransportEndpoint *ep = &c->endpoint;
  // After an export another process uses the same descriptors, so the transport is told to keep
  // them while it gives up its own record. Without a private record there is nothing for it to
  // release.
  if (c->state == TP_STATE_EXPORTED) {
    c->flags |= 0x08;
    if (ep->priv != nullptr) ep->ops.close(ep, flags | TP_KEEP_FDS, control);
  } else {
    c->state = TP_STATE_CLOSING;
    if (ep->ops.init != nullptr || ep->ops.close != nullptr) ep->ops.close(ep, flags, control);
  }
  NvcAssoc *assoc = control->ascid;
  // The detach happens whatever the transport's close returned, and the caller gets 0. The
  // connection record is not touched after this point.
  nvc_endpoint_detach(assoc);
  return 0;
}

// Handing a transport connection to another process of this program:
// the driver's 28 bytes, then what the transport keeps of it.
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// The driver's words, in host order.
struct DriverWords {
  int32_t flags;  // of the connection record
  int32_t state;
  // An index into the transport table, so both processes must have the rows in the same order.
  int32_t row;
  int32_t endpoint_flags;
  int32_t protocol;
  int32_t buffer_size;
  int32_t has_private;  // 1 when the transport's record follows
};
// Seven 32-bit fields make 28 bytes without padding, so the struct can be packed and unpacked as
// one block.
static_assert(sizeof(DriverWords) == 28, "the driver's hand-off record has 28 bytes");

// The closing null row is not counted: with three transports the valid indexes are 0 to 2.
int table_rows() {
  int rows = 0;
  while (tp_transport_table()[rows].name != nullptr) ++rows;
  return rows;
}

}  // namespace

int tp_handoff_failure(NvcControl *control) {
  control->nvccode = -1;
  // Reads errno as it stands, so nothing that may change it can come between the failing call and
  // this one.
  control->oserr = errno;
  return -1;
}

void tp_keep_across_exec(int fd, int keep) {
  int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, keep != 0 ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC);
}

int sl_transport_export(NvcControl *control, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->transport == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  TransportConnection *c = assoc->transport;
  TransportEndpoint *ep = &c->endpoint;
  // The words are taken before the state changes to exported, so an open connection arrives at the
  // importer as open. They go first because the importer needs them to find the transport that
  // reads the rest.
  DriverWords words = {c->flags,
                       c->state,
                       c->transport,
                       ep->flags,
                       ep->protocol,
                       ep->buffer_size,
                       ep->priv != nullptr ? 1 : 0};
  if (nvc_pack_put(pack, &words, sizeof words) != 0) return tp_handoff_failure(control);
  // A transport that cannot be handed off says so with its own error.
  if (words.has_private != 0 &&
      (ep->ops.export_state == nullptr || ep->ops.export_state(ep, pack, control) != 0))
    return control->nvccode < 0 ? -1 : tp_handoff_failure(control);
  // Set only once everything is packed. After a failed export the connection still closes in the
  // ordinary way, descriptors included.
  c->state = TP_STATE_EXPORTED;
  return 0;
}

int sl_transport_import(NvcControl *control, NvcPack *pack) {
  DriverWords words = {};
  if (nvc_pack_get(pack, &words, sizeof words) != 0) return tp_handoff_failure(control);
  // The index comes from the buffer and is checked before it selects a row: 3 or -1 ends with
  // EINVAL.
  if (words.row < 0 || words.row >= table_rows()) {
    errno = EINVAL;
    return tp_handoff_failure(control);
  }
  const TransportDescriptor &row = tp_transport_table()[words.row];
  NvcAssoc *assoc = control->ascid;
  // The attach copies the names into the association: not from itself.
  char prefix[sizeof assoc->prefix + 1] = {};
  // One zero byte more than the field, so that a name filling the whole field still ends.
  char protocol[sizeof assoc->protocol + 1] = {};
  std::memcpy(prefix, assoc->prefix, sizeof assoc->prefix);
  std::memcpy(protocol, assoc->protocol, sizeof assoc->protocol);
  if (nvc_endpoint_attach(control, 1, prefix, protocol) != 0) return -1;
  TransportConnection *c = assoc->transport;
  *c = {};
  c->state = TP_STATE_IMPORTING;
  c->flags = words.flags;
  c->transport = words.row;
  TransportEndpoint *ep = &c->endpoint;
  ep->assoc = assoc;
  ep->flags = words.endpoint_flags;
  ep->protocol = words.protocol;
  ep->buffer_size = words.buffer_size;
  ep->name = row.name;
  ep->alias = row.alias;
  c->state = words.state;
  if (words.has_private == 0) return 0;
  if (row.ops == nullptr || row.ops->import_state == nullptr) {
    errno = EINVAL;
    return tp_handoff_failure(control);
  }
  // The slots must be in place before the transport restores its record, as later operations on
  // the endpoint dispatch through them.
  ep->ops = *row.ops;
  return ep->ops.import_state(ep, pack, control);
}

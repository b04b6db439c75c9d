// Handing a transport connection to another process of this program:
// the driver's words, then what the transport keeps of it.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// The driver's words before the transport's record: its table row, the
// endpoint's flags and buffer size.
struct DriverWords {
  int32_t row;
  int32_t flags;
  int32_t buffer_size;
};

int table_rows() {
  int rows = 0;
  while (tp_transport_table()[rows].name != nullptr) ++rows;
  return rows;
}

}  // namespace

int sl_transport_export(NvcControl *control, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->transport == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  TransportConnection *c = assoc->transport;
  TransportEndpoint *ep = &c->endpoint;
  if (ep->ops.export_state == nullptr) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  DriverWords words = {c->transport, ep->flags, ep->buffer_size};
  if (nvc_pack_put(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (ep->ops.export_state(ep, pack, control) != 0) return -1;
  c->state = TP_STATE_EXPORTED;
  return 0;
}

int sl_transport_import(NvcControl *control, NvcPack *pack) {
  DriverWords words = {};
  if (nvc_pack_get(pack, &words, sizeof words) != 0 || words.row < 0 || words.row >= table_rows())
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  const TransportDescriptor &row = tp_transport_table()[words.row];
  NvcAssoc *assoc = control->ascid;
  if (row.ops == nullptr || row.ops->import_state == nullptr)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  // The attach copies the names into the association: not from itself.
  char prefix[sizeof assoc->prefix + 1] = {};
  char protocol[sizeof assoc->protocol + 1] = {};
  std::memcpy(prefix, assoc->prefix, sizeof assoc->prefix);
  std::memcpy(protocol, assoc->protocol, sizeof assoc->protocol);
  if (nvc_endpoint_attach(control, 1, prefix, protocol) != 0) return -1;
  TransportConnection *c = assoc->transport;
  *c = {};
  c->transport = words.row;
  c->state = TP_STATE_OPEN;
  TransportEndpoint *ep = &c->endpoint;
  ep->assoc = assoc;
  ep->protocol = row.protocol;
  ep->name = row.name;
  ep->alias = row.alias;
  ep->flags = words.flags;
  ep->buffer_size = words.buffer_size;
  ep->ops = *row.ops;
  return ep->ops.import_state(ep, pack, control);
}

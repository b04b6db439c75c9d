// A socket handed to another process of this program: its private
// record, 16 bytes in the packing buffer.
#include <fcntl.h>

#include <cerrno>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_socket.h"

int tp_socket_export(TransportEndpoint *ep, void *pack, NvcControl *control) {
  const auto *priv = static_cast<const TpSocketPrivate *>(ep->priv);
  if (priv == nullptr) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // The socket outlives the program the child may start.
  tp_keep_across_exec(priv->fd, 1);
  int32_t record[4] = {priv->fd, 0, 0, priv->accept_options};
  if (nvc_pack_put(static_cast<NvcPack *>(pack), record, sizeof record) != 0)
    return tp_handoff_failure(control);
  return 0;
}

int tp_socket_import(TransportEndpoint *ep, void *pack, NvcControl *control) {
  int32_t record[4] = {};
  if (nvc_pack_get(static_cast<NvcPack *>(pack), record, sizeof record) != 0)
    return tp_handoff_failure(control);
  if (record[0] < 0 || fcntl(record[0], F_GETFD) < 0) return tp_handoff_failure(control);
  auto *priv = static_cast<TpSocketPrivate *>(mem_alloc_zero_quiet(sizeof(TpSocketPrivate)));
  if (priv == nullptr) return tp_set_error(control, TP_ENOMEM, ENOMEM), -1;
  priv->fd = record[0];
  priv->accept_options = record[3];
  ep->priv = priv;
  tp_keep_across_exec(priv->fd, 0);
  if (tp_alloc_stream_buffers(ep, ep->assoc, control) != 0) {
    mem_free_and_null(&ep->priv);
    return -1;
  }
  // Urgent bytes are the server side's to catch.
  if ((ep->flags & TP_PEER) != 0) tp_socket_arm_urgent(ep->assoc, ep);
  return 0;
}

// An engine's pipes handed to another process of this program: the
// private record, 16 bytes in the packing buffer.
#include <fcntl.h>

#include <cerrno>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_pipe.h"

namespace {

bool open_fd(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) >= 0; }

}  // namespace

int tp_pipe_export(TransportEndpoint *ep, void *pack, NvcControl *control) {
  const auto *priv = static_cast<const TpPipePrivate *>(ep->priv);
  if (priv == nullptr) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // The pipes outlive the program the child may start. The record stays
  // until the close, which then keeps the descriptors.
  tp_keep_across_exec(priv->read_fd, 1);
  tp_keep_across_exec(priv->write_fd, 1);
  int32_t record[4] = {priv->read_fd, priv->write_fd, priv->peer_pid, priv->zero_reads};
  if (nvc_pack_put(static_cast<NvcPack *>(pack), record, sizeof record) != 0)
    return tp_handoff_failure(control);
  return 0;
}

int tp_pipe_import(TransportEndpoint *ep, void *pack, NvcControl *control) {
  int32_t record[4] = {};
  if (nvc_pack_get(static_cast<NvcPack *>(pack), record, sizeof record) != 0)
    return tp_handoff_failure(control);
  if (!open_fd(record[0]) || !open_fd(record[1])) return tp_handoff_failure(control);
  auto *priv = static_cast<TpPipePrivate *>(mem_alloc_zero_quiet(sizeof(TpPipePrivate)));
  if (priv == nullptr) return tp_set_error(control, TP_ENOMEM, ENOMEM), -1;
  *priv = {record[0], record[1], record[2], record[3]};
  ep->priv = priv;
  tp_keep_across_exec(priv->read_fd, 0);
  tp_keep_across_exec(priv->write_fd, 0);
  if (tp_bind_ops(ep) != 0) {
    mem_free_and_null(&ep->priv);
    return tp_set_error(control, TP_ENOOPS, 0), -1;
  }
  if (tp_alloc_stream_buffers(ep, ep->assoc, control) != 0) {
    mem_free_and_null(&ep->priv);
    return -1;
  }
  return 0;
}

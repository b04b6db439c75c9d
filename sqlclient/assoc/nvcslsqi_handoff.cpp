// The session layer's part of a hand-off to another process of this
// program: 12 bytes (state, version, the peer's version), then the
// driver's part.
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

struct SessionWords {
  int32_t state;
  int32_t version;
  int32_t peer_version;
};

}  // namespace

int sl_export(NvcControl *control, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  SlSession *s = assoc->session;
  // A shared connection serves the associations that stay here.
  if (s->mux != nullptr) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  SessionWords words = {s->state, s->version, s->peer_version};
  static_assert(sizeof words == 12, "the session's hand-off record has 12 bytes");
  if (nvc_pack_put(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (sl_transport_export(control, pack) != 0) return -1;
  s->state = SL_STATE_EXPORTED;
  return 0;
}

int sl_import(NvcControl *control, NvcPack *pack) {
  SessionWords words = {};
  if (nvc_pack_get(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (nvc_mux_attach(control) != 0) return -1;
  SlSession *s = control->ascid->session;
  s->state = SL_STATE_IMPORTING;
  s->version = words.version;
  s->peer_version = words.peer_version;
  if (sl_transport_import(control, pack) != 0) {
    s->state = SL_STATE_FAILED;
    return -1;
  }
  s->state = words.state;
  return 0;
}

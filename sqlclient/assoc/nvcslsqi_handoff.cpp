// The session layer's part of a hand-off to another process of this
// program: 12 bytes (state, version, the peer's version) and a word with
// the session's flags and index, then the driver's part.
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

enum { EMANY = -25548 };

// The words every session has, and the word a shared
// connection needs: its packets carry headers with this index.
struct SessionWords {
  int32_t state;
  int32_t version;
  int32_t peer_version;
  int32_t flags_index;  // flags in the low byte, the index above
};
static_assert(sizeof(SessionWords) == 16, "the session's hand-off record has 16 bytes");

}  // namespace

int sl_export(NvcControl *control, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  SlSession *s = assoc->session;
  // A shared connection still serves the associations that stay here.
  if (s->mux != nullptr && s->mux->users > 1) return nvc_fail(control, EMANY, nullptr);
  SessionWords words = {s->state, s->version, s->peer_version,
                        (s->flags & (SL_HEADERS | SL_SHARED)) | s->index << 8};
  if (nvc_pack_put(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (sl_transport_export(control, pack) != 0) return -1;
  s->state = SL_STATE_EXPORTED;
  return 0;
}

int sl_import(NvcControl *control, NvcPack *pack) {
  SessionWords words = {};
  int index = 0;
  if (nvc_pack_get(pack, &words, sizeof words) != 0 || (index = words.flags_index >> 8) < 0 ||
      index >= SL_MUX_SLOTS)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (nvc_mux_attach(control) != 0) return -1;
  NvcAssoc *assoc = control->ascid;
  SlSession *s = assoc->session;
  s->state = SL_STATE_IMPORTING;
  s->version = words.version;
  s->peer_version = words.peer_version;
  s->flags = static_cast<uint8_t>(words.flags_index & (SL_HEADERS | SL_SHARED));
  int code = (s->flags & SL_SHARED) != 0 ? sl_mux_create(s, assoc, nullptr, s->version) : 0;
  if (code != 0) {
    s->state = SL_STATE_FAILED;
    return nvc_fail(control, code, nullptr);
  }
  if (s->mux != nullptr) {
    // The connection's only user keeps the index the peer knows it by.
    s->mux->peer_version = s->peer_version;
    s->mux->slots[0] = nullptr;
    s->mux->slots[index] = assoc;
    s->index = index;
  }
  if (sl_transport_import(control, pack) != 0) {
    s->state = SL_STATE_FAILED;
    return -1;
  }
  s->state = words.state;
  return 0;
}

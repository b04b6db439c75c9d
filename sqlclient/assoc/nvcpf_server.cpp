// The protocol family's server side: listen, accept a connection request
// and confirm it with the reply.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcpf_impl.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Carries an association through the server's side of a connection, with PfState's state deciding
// which call may come next. pf_listen opens the listener, pf_accept takes one request into the
// accepted association's own state, and pf_confirm answers it and leaves that state open or
// failed. Version -1 marks a direct connection, which reaches the open state without any packets.
// Other connections have their request decoded into the state's reply message, and the mode found
// there later shapes the answer.
constexpr char kUnknownHost[] = "<UNKNOWN-HOST>";
enum { PF_LIST_WAIT_SECONDS = 3 };

// Judges by the prefix because no version is set yet; pf_listen turns the answer into version -1,
// which the later calls test.
bool direct(const char *prefix) { return nettype_class(prefix) == NETTYPE_DIRECT; }

// The host of the peer's address record: a name (kind 8), else the
// numeric form (kind 2), the text before its first '|'.
char *peer_host(const NvcAssoc *accepted) {
  const TransportConnection *t = sl_transport_of(accepted);
  const TpPeerAddress *peer = t != nullptr ? t->endpoint.peer : nullptr;
  const char *text = kUnknownHost;
  // The terminating NUL is left out: sizeof gives 15, so n is 14.
  size_t n = sizeof kUnknownHost - 1;
  if (peer != nullptr && peer->text != nullptr && (peer->kind == 8 || peer->kind == 2)) {
    const char *bar = std::strchr(peer->text, '|');
    // The text "db1|7001" gives length 3; a leading bar gives 0 and keeps the unknown-host text.
    size_t len = bar != nullptr ? static_cast<size_t>(bar - peer->text) : std::strlen(peer->text);
    if (len > 0) {
      text = peer->text;
      n = len;
    }
  }
  auto *host = static_cast<char *>(mem_alloc_zero_quiet(n + 1));
  if (host != nullptr) std::memcpy(host, text, n);
  return host;
}

// Steps 3 to 7 past the session layer's accept: the packet decoded, the
// peer's host known.
int take_request(NvcControl *control, PfState *pf, NvcAssoc *accepted, const uint8_t *packet,
                 int len) {
  int code = pf_request_decode(packet, len, &pf->reply);
  if (code != 0) return nvc_fail(control, code == PF_ENOMEM ? PF_ENOMEM : PF_EBAD, nullptr);
  char *host = peer_host(accepted);
  if (host == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  // The host taken from the transport replaces the one in the request, whose string is freed
  // first. The new one is already in hand, so running out of memory leaves the old one in place.
  mem_free_and_null(&pf->reply.peer.host);
  pf->reply.peer.host = host;
  const SlSession *s = accepted->session;
  // The lower of the two versions holds: 60 against 0 settles on 0.
  pf->version = s->peer_version < s->version ? s->peer_version : s->version;
  // The options' mode counts only with holder kind 1, the kind of an options section; otherwise
  // the mode is -1.
  pf->mode = pf->reply.holder_kind == 1 ? pf->reply.options.mode : -1;
  return 0;
}

}  // namespace

int pf_listen(NvcControl *control, PfState *pf, const ServerEntry *entry, NetNames *names,
              int options) {
  pf_complete_names(names, entry);
  // A listener always takes its address's protocol.
  pf_protocol_from_address(names, entry->address);
  // The message's memory must be released before the state is zeroed, which wipes the pointers to
  // it.
  pf_message_free(&pf->reply);
  *pf = {};
  pf->state = PF_STATE_LISTENING;
  pf->mode = -1;
  pf->names = *names;
  if ((options & ~NVC_OPT_LOCK) != 0) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  TpConnectRequest transport = {1, entry->address, entry};
  int result = 0;
  if (direct(entry->prefix)) {
    pf->version = -1;
    result = sl_transport_listen(control, &transport, 0);
  } else {
    pf->version = names->version;
    result = sl_listen(control, &transport, names->version, options);
  }
  if (result != 0) pf->state = PF_STATE_FAILED;
  return result;
}

int pf_stop_listening(NvcControl *control, PfState *pf) {
  if (pf->state != PF_STATE_LISTENING) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // Leaving the listening state first makes a second call fail with NVC_EBADASSOC.
  pf->state = PF_STATE_CLOSING;
  // A listener of sub-connections has no transport to close.
  const SlSession *s = control->ascid->session;
  if (pf->version != -1 && s != nullptr && (s->flags & SL_SHARED) != 0) {
    sl_mux_unlisten(control, control->ascid);
    return 0;
  }
  return sl_transport_listen(control, nullptr, 1);
}

int pf_accept(NvcControl *control, const PfState *listener, const ServerEntry *entry,
              NvcAssoc *accepted) {
  // 1.
  PfState *pf = &accepted->record->pf;
  pf_message_free(&pf->reply);
  *pf = {};
  pf->state = PF_STATE_ACCEPTING;
  // Provisional where packets are used, as take_request puts in the agreed version; a direct
  // connection keeps -1.
  pf->version = listener->version;
  pf->names = listener->names;
  TpConnectRequest transport = {1, entry->address, entry};
  // 2. A direct connection carries no packets.
  if (listener->version == -1) {
    if (sl_transport_accept(control, accepted, &transport) != 0) {
      pf->state = PF_STATE_FAILED;
      return -1;
    }
    // No request was read, but pf_confirm demands this state of direct connections too.
    pf->state = PF_STATE_RECEIVED;
    pf->mode = -1;
    return 0;
  }
  // 3. to 7.
  uint8_t *packet = nullptr;
  int len = 0;
  int result = sl_accept(control, accepted, &transport, &packet, &len);
  if (result == 0) result = take_request(control, pf, accepted, packet, len);
  mem_free_and_null(&packet);
  pf->state = result == 0 ? PF_STATE_RECEIVED : PF_STATE_FAILED;
  // Success clears any code that the steps before have left in control.
  if (result == 0) control->nvccode = 0;
  return result;
}

int pf_confirm(NvcControl *control, PfState *pf, const PfConfirmRequest *request) {
  if (pf->state != PF_STATE_RECEIVED) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  if (pf->version == -1) {
    pf->state = PF_STATE_OPEN;
    return 0;
  }
  if (request->version >= PF_VERSION && request->params == nullptr)
    return nvc_fail(control, PF_EARGS, nullptr);
  // Old peers take a status or a list as SQLI messages.
  if (request->version < PF_VERSION && request->reply == nullptr)
    return nvc_fail(control, PF_EREPLY_KIND, nullptr);
  // A lowered version holds for the session's reply too.
  SlSession *s = control->ascid->session;
  // The session's version is only lowered here, never raised, and one below PF_VERSION is stored
  // as 0.
  if (s != nullptr && request->version < s->version)
    s->version = request->version < PF_VERSION ? 0 : request->version;
  auto *packet = static_cast<uint8_t *>(mem_alloc_zero_quiet(PF_PACKET_SIZE));
  if (packet == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  PfReplyRequest reply = {request->version, pf->mode, request->params, request->reply,
                          request->peer};
  int kind = 0;
  int len = pf_reply_packet(&reply, packet, &kind);
  // A list that ends the connection is sent with flag 0 although its reply code is NVC_REFUSED;
  // flag 1 is for the other nonzero reply codes.
  bool list_end = pf->mode == PF_MODE_LIST && request->reply_code == NVC_REFUSED;
  bool refused = request->reply_code != 0 && !list_end;
  // A negative length is the packet builder's failure code and is reported as it stands.
  int result = len < 0 ? nvc_fail(control, len, nullptr)
                       : sl_send_packet(control, kind, refused ? 1 : 0, packet, len);
  mem_free_and_null(&packet);
  if (result == 0 && list_end) {
    // The list is all the peer gets: time to read it, then the end.
    cli_sleep(PF_LIST_WAIT_SECONDS);
    sl_close(control, NVC_ABORT);
  }
  // A list that ended the connection leaves PF_STATE_FAILED with result 0, since its reply code is
  // not 0.
  pf->state = result == 0 && request->reply_code == 0 ? PF_STATE_OPEN : PF_STATE_FAILED;
  return result;
}

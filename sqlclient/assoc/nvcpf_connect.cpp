// The protocol family's client side: connect and release.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcpf_impl.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// What a connect changes in the caller's records, to put back after.
struct Saved {
  NetNames names;
  int32_t identity;
  // These are copies of the caller's pointers, not of the texts, so nothing here is to be freed.
  char *user;
  char *password;
  char *server;
  char *database;
};

Saved save(const PfConnectRequest *r) {
  // The values are matched to the fields by position, so this order must follow the declaration of
  // Saved.
  return {r->params->names,    r->params->identity, r->params->user,
          r->params->password, r->options->server,  r->options->database};
}

// Takes the entry's pointers out of the caller's records again. Whatever else complete() is made
// to change must be added to Saved and put back here.
void restore(const PfConnectRequest *r, const Saved &saved) {
  r->params->names = saved.names;
  r->params->identity = saved.identity;
  r->params->user = saved.user;
  r->params->password = saved.password;
  r->options->server = saved.server;
  r->options->database = saved.database;
}

// Step 2: the names, identity and target for the time of the connect.
void complete(const PfConnectRequest *r) {
  const ServerEntry *e = r->entry;
  pf_complete_names(&r->params->names, e);
  // The caller's identity holds only with a password; otherwise kind, user and password all come
  // from the entry, so the two sources are not mixed.
  if (r->params->identity == 0 || r->params->password == nullptr) {
    r->params->identity = e->identity_kind;
    r->params->user = e->user;
    r->params->password = e->password;
  }
  r->options->server = e->server;
  r->options->database = e->database;
}

int connect_type(const ConnectOptions *o) {
  // Mode 11 depends on the database: with one the type is 1, without one it is 4, the same as for
  // mode 6. Mode 7 gives 2 and all other modes 1.
  bool no_database = o->database == nullptr || o->database[0] == '\0';
  if (o->mode == PF_MODE_NO_DATABASE || (o->mode == PF_MODE_ANY && no_database)) return 4;
  return o->mode == PF_MODE_LIST ? 2 : 1;
}

// Step 9: the reply in the form the peer used.
int decode_reply(PfState *pf, const uint8_t *reply, int len, int *status) {
  *status = 0;
  // A binary reply leaves *status at 0, so its refusal shows only in the result of sl_connect.
  // Everything else, a reply under 2 bytes included, goes to the SQLI reader.
  if (len >= 2 && reply[0] == 0 && reply[1] == 'd') return pf_binary_decode(reply, len, &pf->reply);
  return pf_sqli_reply_read(reply, len, pf->mode, &pf->reply, status);
}

// Builds the request, sends it through the session layer and decodes the answer into pf->reply.
// The state becomes open only on success; on a failure the caller, pf_connect_shared, marks it
// failed.
int exchange(NvcControl *control, PfState *pf, const PfConnectRequest *r, NvcAssoc *share) {
  TpConnectRequest transport = {1, r->entry->address, r->entry};
  // 4. A direct connection carries no packets.
  if (nettype_class(r->entry->prefix) == NETTYPE_DIRECT) {
    if (sl_transport_connect(control, &transport) != 0) return -1;
    pf->state = PF_STATE_OPEN;
    // The -1 is what pf_release later recognises a direct connection by.
    pf->version = -1;
    return 0;
  }
  // 5. and 6.
  auto *packet = static_cast<uint8_t *>(mem_alloc_zero_quiet(PF_PACKET_SIZE));
  if (packet == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  int form = 0;
  int len = pf_request_packet(r->params, r->options, r->env, r->peer, packet, &form);
  // Kept for decode_reply, which needs the request's mode to read an SQLI reply.
  pf->mode = r->options->mode;
  if (len < 0) {
    mem_free_and_null(&packet);
    return nvc_fail(control, len, nullptr);
  }
  // 7.
  uint8_t *reply = nullptr;
  int reply_len = 0;
  // Type and form share one word: the types 1, 2 and 4 lie below the form bits, so type 1 in text
  // form is 0x101.
  SlConnectRequest session = {connect_type(r->options) | form,
                              &transport,
                              r->params->names.version,
                              r->entry->options.multiplex,
                              packet,
                              len,
                              share};
  int result = sl_connect(control, &session, &reply, &reply_len);
  mem_free_and_null(&packet);
  // 8.
  if (result != 0 && control->nvccode != SL_REFUSED) {
    if (control->nvccode == -908 && r->options->server != nullptr)
      nvc_set_text(control, r->options->server);
    mem_free_and_null(&reply);
    return -1;
  }
  // 9. and 10.
  int status = 0;
  int decoded = decode_reply(pf, reply, reply_len, &status);
  // The raw bytes can go at once, as the decoded message owns its texts.
  mem_free_and_null(&reply);
  pf->version = pf->reply.version;
  // PF_EBAD also stands for an SQLI error reply, so the server's sqlcode is passed on in `oserr`.
  if (decoded != 0) {
    control->oserr = pf->reply.reply.sqlcode;
    return nvc_fail(control, decoded, nullptr);
  }
  // A refusal can come from the session layer or, with old peers, from the status the SQLI reader
  // found.
  if (result != 0 || status == SL_REFUSED) {
    control->oserr = pf->reply.reply.sqlcode;
    return nvc_fail(control, SL_REFUSED, nullptr);
  }
  pf->state = PF_STATE_OPEN;
  return 0;
}

}  // namespace

// The protocol is taken from after the second bar: "a|b|c" gives "c". With fewer than two bars, or
// no address, `names` stays as it was.
void pf_protocol_from_address(NetNames *names, const char *address) {
  const char *bar = address != nullptr ? std::strchr(address, '|') : nullptr;
  bar = bar != nullptr ? std::strchr(bar + 1, '|') : nullptr;
  if (bar != nullptr) cli_field_copy(bar + 1, names->protocol, sizeof names->protocol);
}

// Fills only what the caller left open: a version or `extra` of -1, an empty prefix or protocol.
// For an empty protocol the entry's own is copied first, and a third field of the address then
// replaces it.
void pf_complete_names(NetNames *names, const ServerEntry *entry) {
  if (names->version == -1) names->version = PF_VERSION;
  if (names->extra == -1) names->extra = 1;
  if (names->prefix[0] == '\0') cli_field_copy(entry->prefix, names->prefix, sizeof names->prefix);
  if (names->protocol[0] != '\0') return;
  cli_field_copy(entry->protocol, names->protocol, sizeof names->protocol);
  pf_protocol_from_address(names, entry->address);
}

int pf_connect(NvcControl *control, PfState *pf, const PfConnectRequest *request) {
  return pf_connect_shared(control, pf, request, nullptr);
}

int pf_connect_shared(NvcControl *control, PfState *pf, const PfConnectRequest *request,
                      NvcAssoc *share) {
  // 1.
  if (request == nullptr || request->params == nullptr || request->options == nullptr ||
      request->entry == nullptr)
    return nvc_fail(control, PF_EARGS, nullptr);
  // Must come before complete(), which overwrites these fields; from here on every path runs
  // through restore().
  Saved saved = save(request);
  // 2. and 3.
  complete(request);
  // Drops the reply of an earlier connect, so pf->reply must be zeroed or valid on entry.
  pf_message_free(&pf->reply);
  // Copied now because restore() takes the completed names out of the caller's params.
  pf->names = request->params->names;
  pf->state = PF_STATE_CONNECTING;
  int result = exchange(control, pf, request, share);
  if (result != 0) pf->state = PF_STATE_FAILED;
  restore(request, saved);
  return result;
}

int pf_release(NvcControl *control, PfState *pf, int type) {
  // An abort with no record has nothing to do and succeeds; a release without one is an error.
  if (pf == nullptr) return type == 10 ? 0 : nvc_fail(control, PF_EINTERNAL, nullptr);
  // 1. A direct connection.
  bool direct_open = pf->state == PF_STATE_OPEN || pf->state == PF_STATE_LISTENING ||
                     pf->state == PF_STATE_RECEIVED;
  if (pf->version == -1 && direct_open) {
    // Set before the close, so a later abort finds the closing state and returns 0 without a
    // second close.
    pf->state = PF_STATE_CLOSING;
    return sl_transport_close(control, type | TP_ABORTIVE);
  }
  // 2. to 4.
  if (type == 10) {
    // An abort may be repeated: only the first one closes, and the result of sl_close is not
    // reported.
    if (pf->state != PF_STATE_CLOSING) {
      pf->state = PF_STATE_CLOSING;
      sl_close(control, type | TP_ABORTIVE);
    }
    return 0;
  }
  // A release needs an open association: a failed one answers 2, every other state PF_EARGS.
  if (pf->state == PF_STATE_FAILED) return nvc_fail(control, 2, nullptr);
  if (pf->state != PF_STATE_OPEN) return nvc_fail(control, PF_EARGS, nullptr);
  pf->state = PF_STATE_CLOSING;
  return sl_close(control, type);
}

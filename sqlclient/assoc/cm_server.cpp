// The connection manager's server side: the listener's entry, the
// admission of an accepted peer and the confirmation.
#include <pwd.h>

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/oslib_auth.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/assoc/tp_socket.h"

namespace {

// Opens a listener from a resolved service name, decides whether an accepted peer may come in, and
// answers it. cm_listen keeps a copy of the server entry in the listener's record; cm_accept_check
// later reads the security options from that copy and stores the admitted user, ids and peer
// information in the accepted association's record. cm_confirm then settles the version and sends
// the reply. Refusals of a peer go through one helper, which puts the cause in the control block's
// oserr.
char *copy_or_null(const char *text) { return text != nullptr ? cli_text_copy(text) : nullptr; }

bool local_host(const char *host) {
  return std::strcmp(host, "localhost") == 0 || ns_is_local_host(host) != 0;
}

// The result is signed so that a negative value can mean that the owner of the other end is
// unknown.
long peer_uid(const NvcAssoc *accepted) {
  const TransportConnection *t = sl_transport_of(accepted);
  return t != nullptr ? tp_socket_peer_uid(&t->endpoint) : -1;
}

// A peer on this host without a password is admitted only as the user
// who owns its end of the connection: a host name proves nothing here.
int admit_own_user(const char *user, long peer, uid_t *uid, gid_t *gid) {
  UserRecord rec = {};
  if (user_by_name(user, &rec) != 0) return AUTH_EUSER;
  *uid = rec.uid;
  *gid = rec.gid;
  // The sign is tested before the cast, because -1 turned into a uid_t is a large valid-looking
  // id. If the name resolves to uid 1001, peer 1001 gives 0, while 1002 or -1 gives
  // AUTH_EPASSWORD.
  return peer >= 0 && static_cast<uid_t>(peer) == rec.uid ? 0 : AUTH_EPASSWORD;
}

int refuse(NvcControl *control, int code, const char *user, const char *host) {
  control->nvccode = NVC_IDENTITY;
  control->oserr = code;
  if (code == AUTH_EUSER) {
    nvc_set_text(control, user);
  } else if (code == AUTH_EHOST) {
    char text[NVC_ERRSTR_SIZE];
    std::snprintf(text, sizeof text, "(%s@%s)", user, host);
    nvc_set_text(control, text);
  }
  return -1;
}

// The peer's process information with its host, copied into the record.
int keep_peer(NvcControl *control, NvcAssocRecord *record, const PeerProcess *peer) {
  cm_process_free(&record->peer);
  // The plain copy brings in pointers that belong to the message. Each must be replaced by a copy
  // of its own below, since cm_process_free will later free whatever the record holds.
  record->peer = *peer;
  record->peer.host = copy_or_null(peer->host);
  record->peer.tty = copy_or_null(peer->tty);
  record->peer.user = copy_or_null(peer->user);
  // A string absent in the source stays absent in the copy; a mismatch means that a copy failed.
  if ((peer->host == nullptr) == (record->peer.host == nullptr) &&
      (peer->tty == nullptr) == (record->peer.tty == nullptr) &&
      (peer->user == nullptr) == (record->peer.user == nullptr))
    return 0;
  control->oserr = 12;
  return nvc_fail(control, NVC_ENOMEM, nullptr);
}

}  // namespace

int cm_listen(NvcControl *control, NvcAssocRecord *record, const NvcListenArgs *args) {
  NvcIdentity identity = {};
  NsName name = {args->name_kind, args->service};
  ServerEntryList *list = nullptr;
  if (ns_resolve(control, 1, &identity, &name, &list) != 0) return -1;
  int result = 0;
  if (list == nullptr || list->count < 1) {
    result = nvc_fail(control, -329, nullptr);
  } else if (list->entries[0].code != 0) {
    result = nvc_fail(control, list->entries[0].code, nullptr);
  } else {
    const ServerEntry *entry = &list->entries[0];
    NetNames names = {};
    names.version = args->version > 0 ? args->version : -1;
    names.extra = -1;
    result = pf_listen(control, &record->pf, entry, &names, args->listener_option);
    record->listener_options = args->listener_option;
    record->version = names.version;
    // The entry is copied because the list that holds it is freed on the way out, while admission
    // of later peers still needs its options.
    if (result == 0 && ns_entry_copy(entry, &record->entry) != 0) {
      control->oserr = 12;
      result = nvc_fail(control, NVC_ENOMEM, nullptr);
    }
  }
  ns_free_list(list);
  return result;
}

int cm_accept_check(NvcControl *control, const NvcAssocRecord *listener, NvcAssoc *accepted) {
  NvcAssocRecord *record = accepted->record;
  const PfMessage &m = record->pf.reply;
  // A user name counts as given only together with the identity mark. Otherwise the name comes
  // from the peer's process information and no password is considered.
  const bool given = m.params.identity != 0 && m.params.user != nullptr;
  const char *user = given ? m.params.user : m.peer.user;
  const char *password = given ? m.params.password : nullptr;
  const char *host = m.peer.host != nullptr ? m.peer.host : "";
  if (user == nullptr || user[0] == '\0') return refuse(control, AUTH_EUSER, "", host);
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  int code = 0;
  long peer = password == nullptr ? peer_uid(accepted) : -1;
  // Without a password, a known socket owner or a local host name leads to the ownership test. A
  // peer that merely calls itself localhost arrives there with peer -1 and is refused with
  // AUTH_EPASSWORD. The rest go to user_admit under the listener's security options.
  if (password == nullptr && (peer >= 0 || local_host(host))) {
    code = admit_own_user(user, peer, &uid, &gid);
  } else {
    int flags = listener->entry.options.security;
    char home[AUTH_HOME_SIZE];
    code = user_admit(user, password, host, &flags, &uid, &gid, home);
  }
  if (code != 0) return refuse(control, code, user, host);
  record->admitted_uid = uid;
  record->admitted_gid = gid;
  mem_free_and_null(&record->admitted_user);
  record->admitted_user = copy_or_null(user);
  if (record->admitted_user == nullptr) {
    control->oserr = 12;
    return nvc_fail(control, NVC_ENOMEM, nullptr);
  }
  return keep_peer(control, record, &m.peer);
}

int cm_confirm(NvcControl *control, NvcAssocRecord *record, const NvcConfirmArgs *args) {
  // The version can stay or go down, not up. With 6 on record, 7 is refused, 5 replaces it, and -1
  // keeps 6.
  if (args->version > record->version) return nvc_fail(control, AL_EVERSION, nullptr);
  if (args->version >= 0) record->version = args->version;
  NvcGlobal *g = nvc_global_state();
  PfConfirmRequest confirm = {args->reply_code, record->version, args->params, args->reply,
                              g != nullptr ? &g->process : nullptr};
  return pf_confirm(control, &record->pf, &confirm);
}

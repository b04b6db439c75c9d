// The connection manager's attempts over the candidate server entries.
#include <unistd.h>

#include <cstring>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_wait.h"

namespace {

// Rounds up, so a small share never becomes zero: 10 over 3 gives 12 / 3 = 4, while 0 stays 0. `b`
// must be positive.
int ceil_div(int a, int b) { return (a + b - 1) / b; }

int budget_seconds(const NvcControl *control) {
  // A negative timeout takes the default, 15000 ms or 15 seconds. Others round up to whole
  // seconds: 1500 ms gives 2, and 0 stays 0.
  int ms = control->timeout < 0 ? CM_DEFAULT_BUDGET_MS : control->timeout;
  return (ms + 999) / 1000;
}

// The server names that go into `errstr` with these failures.
bool names_server(int code) {
  return code == -25588 || code == -908 || code == NS_CODE_DBPATH_NOT_SERVER ||
         code == NS_CODE_HOST_NOT_SERVER;
}

// Step 5: the association's server entry is a copy of the one that
// answered.
int keep_entry(NvcControl *control, PfState *pf, const ServerEntry *entry) {
  NvcAssoc *assoc = control->ascid;
  ns_entry_clear(&assoc->record->entry);
  if (ns_entry_copy(entry, &assoc->record->entry) == 0) return 0;
  // The connection is already open here; it is given up so that -1 never leaves the caller with a
  // live one.
  pf_release(control, pf, NVC_ABORT);
  control->oserr = 12;
  return nvc_fail(control, NVC_ENOMEM, nullptr);
}

// Step 2b: an outgoing association to the same address whose connection
// is shared and has room for one more, when the entry asks to share.
NvcAssoc *share_base(const ServerEntry *entry, const ConnectParams *params) {
  const char *bar = entry->address != nullptr ? std::strrchr(entry->address, '|') : nullptr;
  // Sharing needs an address with a '|' whose last part is not "ipcshm"; "x|ipcshm" gives null,
  // and so does an address without a bar.
  if (entry->options.multiplex == 0 || std::strcmp(params->service, "dazizar") != 0 ||
      bar == nullptr || std::strcmp(bar + 1, "ipcshm") == 0)
    return nullptr;
  NvcGlobal *g = nvc_global_state();
  // Failing to get the lock is no connect error: the attempt simply goes on without a base.
  if (g == nullptr || cli_lock_acquire(&g->lock) != 0) return nullptr;
  NvcAssoc *base = nullptr;
  for (NvcAssoc *a = g->outgoing; a != nullptr && base == nullptr; a = a->record->next) {
    const char *address = a->record->entry.address;
    if (address != nullptr && std::strcmp(address, entry->address) == 0 && sl_can_share(a) != 0)
      base = a;
  }
  cli_lock_release(&g->lock);
  return base;
}

}  // namespace

// Splits the time left over the entries, then over the retries, rounding up. Budget 15, start 100,
// now 103, 2 entries and 3 retries: 12 seconds remain, `per_entry` is 6 and `pause` is 2.
int cm_time_budget(std::time_t start, int budget, int retries, int entries, CmBudget *out) {
  out->now = std::time(nullptr);
  if (out->now < 0 || out->now < start) return CM_ECLOCK;
  out->per_entry = out->pause = 0;
  if (retries > 0 && entries > 0 && budget > 0) {
    long remaining = budget + start - out->now;
    // An overspent budget is not an error; both shares become 0.
    if (remaining < 0) remaining = 0;
    out->per_entry = ceil_div(static_cast<int>(remaining), entries);
    out->pause = ceil_div(out->per_entry, retries);
  }
  return 0;
}

int cm_error_class(const NvcControl *control, std::time_t entry_start, int per_entry) {
  switch (control->nvccode) {
    case 0:
      return 0;
    case 7:
      // Code 7 depends on its second code: only -329 lets the loop move on to another entry.
      return control->oserr == -329 ? CM_NEXT_ENTRY : CM_STOP;
    case -27001:
    case -25582:
    case -25580:
    case -908: {
      std::time_t now = std::time(nullptr);
      if (now < 0 || now < entry_start) return CM_ECLOCK;
      // The limit is inclusive: with 6 seconds for the entry, a failure at second 6 is retried and
      // one at second 7 moves on.
      return now - entry_start <= per_entry ? CM_RETRY : CM_NEXT_ENTRY;
    }
    case -27000:
    case -25599:
    case -25588:
      return CM_NEXT_ENTRY;
    default:
      return CM_STOP;
  }
}

int cm_connect_entries(NvcControl *control, PfState *pf, const ServerEntryList *list,
                       const PfConnectRequest *request, int retries) {
  // 1.
  std::time_t start = std::time(nullptr);
  int budget = budget_seconds(control);
  // cm_time_budget leaves both shares at 0 for a count below 1, so at least one is assumed.
  if (retries < 1) retries = 1;
  CmBudget b;
  if (cm_time_budget(start, budget, retries, list->count, &b) != 0)
    return nvc_fail(control, CM_ECLOCK, nullptr);
  int pending = 0;
  const char *last_server = nullptr;
  // 2.
  for (int i = 0; i < list->count; ++i) {
    const ServerEntry &entry = list->entries[i];
    last_server = entry.server;
    // An entry that already carries a failure code is not tried. Its code is kept and becomes the
    // result if no later entry replaces it.
    if (entry.code != 0) {  // a.
      pending = entry.code;
      continue;
    }
    // The caller's request is const and shared by the attempts; each works on a copy that points
    // to its own entry.
    PfConnectRequest attempt = *request;
    attempt.entry = &entry;
    std::time_t entry_start = std::time(nullptr);
    for (;;) {
      nvc_debug_trace(al_debug(), NVC_DBG_CONNECTIONS, __FILE__, __LINE__,
                      "connect: server %s at %s", entry.server != nullptr ? entry.server : "",
                      entry.address != nullptr ? entry.address : "");
      // Looked up again for each attempt, because the outgoing list can change between retries.
      NvcAssoc *base = share_base(&entry, request->params);
      if (pf_connect_shared(control, pf, &attempt, base) == 0)  // c.
        return keep_entry(control, pf, &entry);
      // Both codes are saved because the release below works on the same control block; they are
      // put back before any return can expose them.
      int code = control->nvccode;
      int oserr = control->oserr;
      nvc_debug_trace(al_debug(), NVC_DBG_ERRORS, __FILE__, __LINE__,
                      "connect: server %s failed, nvccode %d, oserr %d",
                      entry.server != nullptr ? entry.server : "", code, oserr);
      // Classified before the release, while the control block still holds the attempt's failure.
      int kind = cm_error_class(control, entry_start, b.per_entry);  // d.
      pf_release(control, pf, 10);
      pf_message_free(&pf->reply);
      control->nvccode = code;
      control->oserr = oserr;
      pending = code;
      // The pause ends at the connect's deadline, or when the user asks
      // to stop; no attempt starts after either.
      if (kind == CM_RETRY) cli_sleep(static_cast<unsigned>(b.pause));
      if (cli_wait_stopped()) return nvc_fail(control, CM_EINTERRUPTED, nullptr);
      if (kind == CM_RETRY && !cli_wait_expired()) continue;
      // A retry whose time is up becomes a move to the next entry. CM_STOP, and a clock failure
      // from cm_error_class, end the whole connect with the attempt's code left in place.
      if (kind == CM_RETRY) kind = CM_NEXT_ENTRY;
      if (kind != CM_NEXT_ENTRY) return -1;
      break;
    }
    // Time an entry did not use goes to the rest: 15 seconds over 3 entries is 5 each, but if the
    // first fails after 1 second, the remaining 14 give the other two 7 each.
    if (cm_time_budget(start, budget, retries, list->count - i - 1, &b) != 0)
      return nvc_fail(control, CM_ECLOCK, nullptr);
  }
  // 3. and 4.
  control->nvccode = pending != 0 ? pending : -329;
  // `pending` and `last_server` both come from the last entry looked at, so the name fits the
  // code.
  if (names_server(control->nvccode) && last_server != nullptr) nvc_set_text(control, last_server);
  return -1;
}

namespace {

constexpr char kSrvTlmx[] = "srvtlmx";

// Steps 1 to 3: the arguments, and a user without a password.
int check_connect(NvcControl *control, NvcAssocRecord *record, const NvcConnectArgs *args) {
  if (args == nullptr || args->params == nullptr || args->connect_options == nullptr)
    return nvc_fail(control, NVC_EARGS, nullptr);
  if (record == nullptr || !nvc_assoc_valid(al_assoc_of(record)))
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // Drops what an earlier use left of the peer; -1 in the ids then stands for a peer not yet
  // known.
  cm_process_free(&record->peer);
  record->peer = {};
  record->peer.pid = -1;
  record->peer.uid = record->peer.gid = static_cast<uint32_t>(-1);
  const ConnectParams *p = args->params;
  bool tlmx = std::strcmp(p->service, kSrvTlmx) == 0;
  // Fails before any name is resolved. The kSrvTlmx service is exempt from the password rule.
  if (p->identity == 1 && p->user != nullptr && p->password == nullptr && !tlmx)
    return nvc_fail(control, -952, nullptr);
  return 0;
}

}  // namespace

int cm_connect(NvcControl *control, NvcAssocRecord *record, NvcConnectArgs *args) {
  // 1. to 3.
  control->nvccode = control->oserr = 0;
  if (args != nullptr) {
    // Cleared ahead of every check, so a failed connect leaves no reply pointers from an earlier
    // call.
    args->reply_params = nullptr;
    args->reply = nullptr;
  }
  if (check_connect(control, record, args) != 0) return -1;
  // 4. and 6.
  int no_dbpath = args->connect_options->mode == 1 ? 1 : 0;
  NvcIdentity identity = {args->params->identity, args->params->user, args->params->password};
  NsName name = {args->name_kind, args->name};
  ServerEntryList *list = nullptr;
  if (ns_resolve(control, no_dbpath, &identity, &name, &list) != 0) return -1;
  if (list == nullptr) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (list->count == 0) {
    ns_free_list(list);
    return nvc_fail(control, -329, nullptr);
  }
  // 7. The process may have forked since the layer started.
  NvcGlobal *g = nvc_global_state();
  if (std::strcmp(args->params->service, kSrvTlmx) != 0 && g != nullptr)
    g->process.pid = static_cast<int32_t>(getpid());
  // 8. Asynchronous callers get the same attempts, complete on return.
  int result = -1;
  // Other flag values fail without an attempt, but still pass through the ns_free_list below.
  if (control->flags == 1 || control->flags == 2) {
    PfConnectRequest request = {args->params, args->connect_options, args->env,
                                g != nullptr ? &g->process : nullptr, nullptr};
    result = cm_connect_entries(control, &record->pf, list, &request, args->retries);
  } else {
    nvc_fail(control, NVC_EARGS, nullptr);
  }
  // Freed on success too: keep_entry has copied the entry that answered into the record.
  ns_free_list(list);
  if (result != 0) return -1;
  // These point into the record and are not copies, so the caller may use them only while the
  // record keeps its reply.
  args->reply_params = &record->pf.reply.params;
  args->reply = record->pf.reply.holder_kind == 2 ? &record->pf.reply.reply : nullptr;
  return 0;
}

// Pending data is sent only for a release; an abort drops it. A failed send skips pf_release and
// gives the result.
int cm_close(NvcControl *control, NvcAssocRecord *record, int code, const NvcRequest *request) {
  const NvcDataArgs &data = request->args.data;
  int result = 0;
  if (code == NVC_RELEASE && data.has_buffer == -1 && data.buffer != nullptr)
    result = pf_send(control, &record->pf, data.has_buffer, data.buffer);
  if (result == 0) result = pf_release(control, &record->pf, code);
  if (result == 0) control->nvccode = 0;
  // Runs after failures as well, so the record gives up its connection data whatever the result.
  nvc_record_release(record);
  return result;
}

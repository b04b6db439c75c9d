// The connection manager's attempts over the candidate server entries.
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

int budget_seconds(const NvcControl *control) {
  int ms = control->timeout < 0 ? CM_DEFAULT_BUDGET_MS : control->timeout;
  return (ms + 999) / 1000;
}

// The server names that go into `errstr` with these failures.
bool names_server(int code) {
  return code == -25588 || code == -908 || code == NS_CODE_DBPATH_NOT_SERVER ||
         code == NS_CODE_HOST_NOT_SERVER;
}

}  // namespace

int cm_time_budget(std::time_t start, int budget, int retries, int entries, CmBudget *out) {
  out->now = std::time(nullptr);
  if (out->now < 0 || out->now < start) return CM_ECLOCK;
  out->per_entry = out->pause = 0;
  if (retries > 0 && entries > 0 && budget > 0) {
    long remaining = budget + start - out->now;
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
      return control->oserr == -329 ? CM_NEXT_ENTRY : CM_STOP;
    case -27001:
    case -25582:
    case -25580:
    case -908: {
      std::time_t now = std::time(nullptr);
      if (now < 0 || now < entry_start) return CM_ECLOCK;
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
    if (entry.code != 0) {  // a.
      pending = entry.code;
      continue;
    }
    PfConnectRequest attempt = *request;
    attempt.entry = &entry;
    std::time_t entry_start = std::time(nullptr);
    for (;;) {
      if (pf_connect(control, pf, &attempt) == 0) return 0;  // c.
      int code = control->nvccode;
      int oserr = control->oserr;
      int kind = cm_error_class(control, entry_start, b.per_entry);  // d.
      pf_release(control, pf, 10);
      pf_message_free(&pf->reply);
      control->nvccode = code;
      control->oserr = oserr;
      pending = code;
      if (kind == CM_RETRY) {
        cli_sleep(static_cast<unsigned>(b.pause));
        continue;
      }
      if (kind != CM_NEXT_ENTRY) return -1;
      break;
    }
    if (cm_time_budget(start, budget, retries, list->count - i - 1, &b) != 0)
      return nvc_fail(control, CM_ECLOCK, nullptr);
  }
  // 3. and 4.
  control->nvccode = pending != 0 ? pending : -329;
  if (names_server(control->nvccode) && last_server != nullptr) nvc_set_text(control, last_server);
  return -1;
}

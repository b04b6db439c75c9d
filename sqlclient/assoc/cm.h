// The connection manager's attempt loop: the candidate server entries are
// tried in order through the protocol family, within a retry count and a
// time budget.
#ifndef VORLA_SQLCLIENT_ASSOC_CM_H
#define VORLA_SQLCLIENT_ASSOC_CM_H

#include <ctime>

#include "sqlclient/assoc/nvcpf.h"

struct NvcControl;
struct ServerEntryList;

enum {
  CM_ECLOCK = -25566,
  CM_DEFAULT_BUDGET_MS = 15000,
  CM_STOP = 1,  // error classes
  CM_RETRY = 2,
  CM_NEXT_ENTRY = 3,
};

struct CmBudget {
  std::time_t now;
  int per_entry;  // seconds for each remaining entry
  int pause;      // seconds between retries of one entry
};

// The budget of `entries` remaining entries: 0, or -25566 when the clock
// fails or stands before `start`.
int cm_time_budget(std::time_t start, int budget, int retries, int entries, CmBudget *out);
// The class of the control block's failure: 0 success, CM_STOP,
// CM_RETRY (within the entry's seconds) or CM_NEXT_ENTRY; -25566 for a
// failing clock.
int cm_error_class(const NvcControl *control, std::time_t entry_start, int per_entry);

// Tries the entries of `list` with the request's params, options,
// environment and process record, `retries` times each at most: 0 with
// the association of the control block open, or -1 with `nvccode` set.
int cm_connect_entries(NvcControl *control, PfState *pf, const ServerEntryList *list,
                       const PfConnectRequest *request, int retries);

#endif

// The connection manager's attempt loop: the candidate server entries are
// tried in order through the protocol family, within a retry count and a
// time budget.
#ifndef VORLA_SQLCLIENT_ASSOC_CM_H
#define VORLA_SQLCLIENT_ASSOC_CM_H

#include <ctime>

#include "sqlclient/assoc/nvcpf.h"

struct NvcAssocRecord;
struct NvcConnectArgs;
struct NvcControl;
struct NvcGlobal;
struct NvcRequest;
struct ServerEntryList;

enum {
  CM_ECLOCK = -25566,
  CM_EINTERRUPTED = -213,  // the user asked to stop waiting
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

// NVC_CONNECT: resolves the request's name and tries the entries; on
// success the record keeps the reply and a copy of the entry.
int cm_connect(NvcControl *control, NvcAssocRecord *record, NvcConnectArgs *args);
// Closes the association through the protocol family (`code` 9 release,
// 10 abort) and frees what the record holds of the connection.
int cm_close(NvcControl *control, NvcAssocRecord *record, int code, const NvcRequest *request);
// The server side (cm_server.cpp). NVC_LISTEN: the service name's entry
// (the first the name service gives), listened on; the record keeps the
// listener's option word, version and a copy of the entry.
struct NvcAssoc;
struct NvcConfirmArgs;
struct NvcListenArgs;
int cm_listen(NvcControl *control, NvcAssocRecord *record, const NvcListenArgs *args);
// Admits the accepted peer's user, by password or, without one, by the
// trusted-host files of the listener's entry; on this host only the user
// owning the peer's end needs no password. Refusal: status 8 with the
// reason in `oserr` (-951: the user in `errstr`; -956: "(user@host)").
int cm_accept_check(NvcControl *control, const NvcAssocRecord *listener, NvcAssoc *accepted);
// NVC_CONFIRM: the association's version lowered to the offered one
// (-25549 when above it), then the reply.
int cm_confirm(NvcControl *control, NvcAssocRecord *record, const NvcConfirmArgs *args);
// Fills the global record's process information (option 0x10).
int cm_init(NvcControl *control, NvcGlobal *global, int options);
// Frees the process information's texts.
void cm_term(NvcGlobal *global);
// This process: its id, terminal, host, login name and full ids.
int cm_process_info(NvcControl *control, PeerProcess *out);
void cm_process_free(PeerProcess *process);

#endif

// The association services' single request entry: a control block that
// reports the outcome and a request record of one of 18 types. Callers
// clear both, set `flags` 1 and `timeout` -1, then fill the arguments of
// the type.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCAPI_H
#define VORLA_SQLCLIENT_ASSOC_NVCAPI_H

#include <cstdint>

struct ConnectOptions;
struct ConnectParams;
struct ConnectReply;
struct NetNames;
struct NvcAssoc;
struct NvcGlobal;
struct PfEnv;
struct ServerEntryList;
struct rscbufctl;

enum { NVC_ERRSTR_SIZE = 264 };

struct NvcControl {
  int32_t nvccode;  // 1 running, 0 done, small statuses, negative errors
  int32_t oserr;    // errno or a secondary error number
  char errstr[NVC_ERRSTR_SIZE];
  NvcAssoc *ascid;
  int32_t flags;    // 1 synchronous, 2 asynchronous
  int32_t timeout;  // milliseconds, -1 no limit
  void (*asyncfunc)(NvcControl *control, const void *request);
  int32_t asyncid;
};

// Request types.
enum {
  NVC_INIT = 0,
  NVC_LISTEN = 1,
  NVC_RESOLVE = 2,
  NVC_CONNECT = 3,
  NVC_ACCEPT = 4,
  NVC_CONFIRM = 5,
  NVC_SEND = 6,
  NVC_RECEIVE = 7,
  NVC_INTERRUPT = 8,
  NVC_RELEASE = 9,
  NVC_ABORT = 10,
  NVC_POLL = 11,
  NVC_INFO = 12,
  NVC_SHUTDOWN = 13,
  NVC_NOP14 = 14,
  NVC_NOP15 = 15,
  NVC_GET_BUFFER = 16,
  NVC_FREE_BUFFER = 17,
  NVC_TYPES = 18,
};

// Statuses and errors reported in `nvccode`.
enum {
  NVC_RUNNING = 1,
  NVC_ABORTED = 2,
  NVC_WOULDBLOCK = 6,
  NVC_REFUSED = 7,
  NVC_IDENTITY = 8,
  NVC_ENOMEM = -406,
  NVC_EBADASSOC = -25546,
  NVC_ETYPE = -25551,
  NVC_EBUSY = -25552,
  NVC_EINTERNAL = -25557,
  NVC_EARGS = -25563,
  NVC_ESTATE = -25598,
  NVC_ELOCK = -27003,
};

// Option bits of the first argument word.
enum {
  NVC_OPT_LOCK = 0x10,
  NVC_OPT_ABORTIVE = 0x8000,
  NVC_INIT_GLOBAL = 0x10,
  NVC_INIT_REAPER = 0x04,
  NVC_INIT_IMPORT = 0x10000,
};

// The arguments of each type, in the order of their words; every set
// starts with the option word the entry reads.
struct NvcOptionArgs {
  int32_t options;
};
struct NvcInitArgs {
  int32_t options;
  int32_t mode;
  void *pointer;
  int32_t default_word;
  int32_t settings[2];
  int32_t protocol_count;
  const NetNames *protocols;
  intptr_t spare9;
  int32_t argc;
  char **argv;
  int32_t more_settings[5];
};
struct NvcListenArgs {
  int32_t options;
  NvcAssoc *assoc;  // out
  int16_t *in_progress;
  int32_t listener_option;
  int32_t name_kind;
  const char *service;
  intptr_t spare7, spare8;
  int32_t version;
};
struct NvcResolveArgs {
  int32_t options;  // 0, else nothing is done
  int32_t name_kind;
  const char *name;
  intptr_t spare4, spare5;
  ServerEntryList *entries;  // out; the caller frees it (ns_free_list)
};
struct NvcConnectArgs {
  int32_t options;
  int32_t name_kind;  // 3 a name, 7 the default server
  const char *name;
  int32_t retries;
  int16_t *in_progress;
  intptr_t spare6;
  ConnectParams *params;
  const PfEnv *env;
  ConnectOptions *connect_options;
  const ConnectParams *reply_params;  // out, owned by the association
  intptr_t spare11;
  const ConnectReply *reply;  // out, owned by the association
  NvcAssoc *assoc;            // out
};
struct NvcAcceptArgs {
  int32_t options;
  int16_t *in_progress;
  intptr_t spare3, spare4, spare5;
  NvcAssoc *assoc;  // out
};
struct NvcConfirmArgs {
  int32_t reply_code;           // 7 refuses
  const ConnectParams *params;  // the server's, for the reply
  const ConnectReply *reply;    // its status (or list)
  int32_t version;              // offered; -1 keeps the association's
};
// NVC_SEND, NVC_RECEIVE and NVC_RELEASE.
struct NvcDataArgs {
  int32_t options;
  int16_t has_buffer;  // -1 with a buffer
  rscbufctl *buffer;
};
// Word 2 points to the value (item 264) or to where the answer goes.
struct NvcInfoArgs {
  int32_t item;
  void *value;
};
// NVC_GET_BUFFER and NVC_FREE_BUFFER.
struct NvcBufferArgs {
  int32_t options;
  rscbufctl *buffer;
};

union NvcArgs {
  NvcOptionArgs head;
  NvcInitArgs init;
  NvcListenArgs listen;
  NvcResolveArgs resolve;
  NvcConnectArgs connect;
  NvcAcceptArgs accept;
  NvcConfirmArgs confirm;
  NvcDataArgs data;
  NvcInfoArgs info;
  NvcBufferArgs buffer;
};

struct NvcRequest {
  int32_t type;
  NvcArgs args;
};

// Runs one request: 0 or the handler's non-negative value, or -1 with
// the outcome in the control block.
int nvc_request(NvcControl *control, NvcRequest *request);
// The layer's global record, null before NVC_INIT.
NvcGlobal *nvc_global_state();

// Copies `text` into `errstr`, cut to its size.
void nvc_set_text(NvcControl *control, const char *text);
// Sets `nvccode` (and `errstr` when text is given) and answers -1.
int nvc_fail(NvcControl *control, int code, const char *text);

#endif

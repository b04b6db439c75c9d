// The association layer: the handler and completion routine of each
// request type, the layer's global record and its association lists.
#ifndef VORLA_SQLCLIENT_ASSOC_AL_H
#define VORLA_SQLCLIENT_ASSOC_AL_H

#include <cstdint>

#include "sqlclient/assoc/nvc_debug.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcutil.h"

enum {
  AL_DEFAULT_COPIES = 2,
  AL_INIT_SETTINGS = 5,
  AL_OWNED_WORDS = 6,
  AL_EVERSION = -25549,
  AL_ELISTEN = -25564,
  AL_EDEBUG = -25568,
  AL_EUSER = -922,
};

// One per process, from the first NVC_INIT with option 0x10 to
// NVC_SHUTDOWN.
struct NvcGlobal {
  int32_t handing_off;
  NvcAssoc *outgoing;  // list heads, newest first
  NvcAssoc *listeners;
  NvcAssoc *accepted;
  int32_t init_options;
  int32_t settings[3];
  int32_t argc;
  char **argv;
  int32_t lock;  // "nvc_global"
  int32_t outgoing_count;
  int32_t accepted_count;
  int32_t listener_count;
  int32_t more_settings[AL_INIT_SETTINGS];
  void *owned[AL_OWNED_WORDS];  // the multiplexer's and the driver's
  NvcDebug debug;
  int32_t default_word[AL_DEFAULT_COPIES];
  PeerProcess process;  // this client's own
  int32_t protocol_count;
  NetNames *protocols;
};

// A handler or completion routine: 0 or a non-negative value, or -1
// with the outcome in the control block.
using AlRoutine = int (*)(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
struct AlHandlers {
  AlRoutine handler;
  AlRoutine done;  // null: none
};
// The routines of request `type` (0 to 17).
const AlHandlers *al_handlers(int type);

int al_init(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_listen(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_resolve(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_connect(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_connect_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_accept(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_accept_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_confirm(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_confirm_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_send(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_receive(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_interrupt(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_interrupt_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_release(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_release_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_abort(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_poll(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_info(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_shutdown(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_nothing(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_get_buffer(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);
int al_free_buffer(NvcControl *control, NvcAssocRecord *record, NvcRequest *request);

// The association whose record this is.
NvcAssoc *al_assoc_of(NvcAssocRecord *record);
// Links an association into the list at *head (newest first): 0, or
// -1 with -25546.
int al_list_link(NvcAssoc *assoc, int32_t *lock, NvcAssoc **head, int32_t *count);
void al_list_unlink(NvcAssoc *assoc, NvcAssoc **head, int32_t *count);
// Unlinks an association from the list of its kind.
void al_unlink(NvcAssoc *assoc);
// Closes an association abortively and takes it out of its list: the
// state becomes 4, then 7.
int al_abort_finish(NvcControl *control, NvcAssocRecord *record, NvcRequest *abort);
// Finishes an abort of the record's association at once with the
// layer's own control block: with `abort` (the record's own request,
// filled by the caller), or a cleared abort request when null.
int al_abort_now(NvcAssocRecord *record, const NvcRequest *abort);

// The request slot of `type` (NVC_SLOT_...), or -1 for none.
int nvc_slot_of(int type);
// Ends the outstanding request of `type` on the association: the slot's
// result goes to the caller's control block, a pending abort is
// finished once no request is left, and an association that is done
// with is destroyed. The caller's callback, if any, runs last.
void nvc_request_end(NvcAssoc *assoc, int type, int *result);

// Hand-offs (al_handoff.cpp): the settings and the first association of
// each list into pipes named by "NVC_G", "NVC_S", "NVC_C" and "NVC_L"
// (-25548 when a list holds more than one, -25597 when a pipe fails);
// and, in the child, each read back, restored and linked into its list.
int al_hand_off(NvcControl *control, NvcGlobal *g);
int al_import(NvcControl *control, NvcGlobal *g);

// The debug dump's settings, null before NVC_INIT.
const NvcDebug *al_debug();

// Frees the global record (with its debug stream and process texts).
void al_global_free();
// The record, created when absent: null with -406 in the control block.
NvcGlobal *al_global_create(NvcControl *control);

#endif

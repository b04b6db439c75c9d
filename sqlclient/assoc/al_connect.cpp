// The handlers that open and close an outgoing association: connect,
// release and abort, with their completion routines.
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"

int al_connect(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  record->kind = NVC_KIND_CONNECTION;
  // The flag is raised before the connection starts; al_connect_done lowers it after a failure or
  // once the association is linked.
  if (record->in_progress != nullptr) *record->in_progress = 1;
  return cm_connect(control, record, &request->args.connect);
}

int al_connect_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  NvcAssoc *assoc = al_assoc_of(record);
  // 1.
  if (control->nvccode != 0 && control->nvccode != NVC_REFUSED) {
    al_abort_now(record, nullptr);
    record->state = NVC_STATE_FAILED;
    if (record->in_progress != nullptr) *record->in_progress = 0;
    return -1;
  }
  // 2. Into the owner's dependants, or the global outgoing list.
  NvcGlobal *g = nvc_global_state();
  // Stays -1 when there is neither an owner nor a global record, which ends in NVC_EBADASSOC
  // below.
  int linked = -1;
  if (record->owner != nullptr) {
    if (!nvc_assoc_valid(record->owner)) return nvc_fail(control, NVC_EBADASSOC, nullptr);
    linked = al_list_link(assoc, nullptr, &record->owner->record->dependants, nullptr);
  } else if (g != nullptr) {
    linked = al_list_link(assoc, &g->lock, &g->outgoing, &g->outgoing_count);
  }
  if (linked != 0) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  request->args.connect.assoc = assoc;
  record->state = control->nvccode == NVC_REFUSED ? NVC_STATE_FAILED : NVC_STATE_OPEN;
  if (record->in_progress != nullptr) *record->in_progress = 0;
  return control->nvccode == 0 ? 0 : -1;
}

int al_release(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  return cm_close(control, record, NVC_RELEASE, request);
}

int al_release_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *) {
  // A failed release leaves the association in its list, marked failed. The routine still returns
  // 0, and the error stays in the control block.
  if (control->nvccode != 0) {
    record->state = NVC_STATE_FAILED;
    return 0;
  }
  al_unlink(al_assoc_of(record));
  record->state = NVC_STATE_RELEASED;
  return 0;
}

int al_abort(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  const NvcRequestSlot *s = record->slots;
  // The abort is remembered only while a request is outstanding, for nvc_request_end to finish.
  // The request is copied, but the control block is kept by address and must last until then.
  if (s[NVC_SLOT_SEND].busy != 0 || s[NVC_SLOT_RECEIVE].busy != 0 ||
      s[NVC_SLOT_CONTROL].busy != 0) {
    record->abort_request = *request;
    record->abort_control = control;
  }
  return 0;
}

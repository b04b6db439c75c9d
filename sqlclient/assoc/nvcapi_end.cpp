// Ending a request: the slot's result goes back to the caller, an abort
// that waited for the association's requests is finished, and an
// association the request is done with is destroyed.
#include <cstring>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// Hands a finished request's outcome back and settles whether its association lives on.
// nvc_request_end copies the slot's private result to the caller, empties the slot, completes a
// waiting abort, lets clean_up destroy the association where the request type calls for it, and
// runs the callback last. The slot must stop being busy before any_busy can find the record idle,
// and the caller, request and callback are read from it first because the record may go with the
// association.
bool any_busy(const NvcAssocRecord *record) {
  for (const NvcRequestSlot &slot : record->slots) {
    if (slot.busy != 0) return true;
  }
  return false;
}

void copy_result(NvcControl *to, const NvcControl *from) {
  to->nvccode = from->nvccode;
  to->oserr = from->oserr;
  if (from->errstr[0] != '\0') nvc_set_text(to, from->errstr);
}

// Step 3: an association being aborted finishes the abort once no
// request of it is left; 1 when it did.
bool finish_abort(NvcAssocRecord *record, int type, NvcControl *caller, NvcRequest *request) {
  if (any_busy(record)) return false;
  if (type == NVC_ABORT) {
    al_abort_finish(caller, record, request);
  } else {
    const NvcRequest *abort = nullptr;
    // When another request is the last to end, the waiting abort's arguments are copied into the
    // record and passed from there; with no abort_control, al_abort_now gets null.
    if (record->abort_control != nullptr) {
      record->own_request = record->abort_request;
      abort = &record->own_request;
    }
    record->abort_control = nullptr;
    al_abort_now(record, abort);
  }
  return true;
}

void destroy(NvcAssoc *assoc, NvcControl *caller) {
  if (!nvc_assoc_valid(assoc)) return;
  al_unlink(assoc);
  nvc_assoc_free(assoc);
  // A failed accept destroys the accepted association while ascid still names the listener, so
  // ascid is cleared only on a match.
  if (caller->ascid == assoc) caller->ascid = nullptr;
}

// Step 4: what the type leaves behind.
void clean_up(NvcAssoc *assoc, NvcControl *caller, NvcRequest *request, bool finished) {
  // NVC_ABORTED is 2, so a connect that failed with -406 during an abort arrives here as not
  // negative and is destroyed only when finished is set.
  bool negative = caller->nvccode < 0;
  switch (request->type) {
    case NVC_LISTEN:
      if (negative || finished) {
        destroy(assoc, caller);
        request->args.listen.assoc = nullptr;
      }
      return;
    case NVC_CONNECT:
      if (negative || finished) {
        destroy(assoc, caller);
        request->args.connect.assoc = nullptr;
      }
      return;
    case NVC_ACCEPT:
      if (finished) destroy(assoc, caller);
      if (negative) {
        destroy(request->args.accept.assoc, caller);
        request->args.accept.assoc = nullptr;
      }
      return;
    case NVC_CONFIRM:
      if (request->args.confirm.reply_code == NVC_REFUSED || negative) destroy(assoc, caller);
      return;
    case NVC_RELEASE:
      if (caller->nvccode == 0 || finished) destroy(assoc, caller);
      return;
    default:
      if (finished) destroy(assoc, caller);
      return;
  }
}

}  // namespace

void nvc_request_end(NvcAssoc *assoc, int type, int *result) {
  // 1.
  int index = nvc_slot_of(type);
  if (!nvc_assoc_valid(assoc) || index < 0) return;
  NvcAssocRecord *record = assoc->record;
  NvcRequestSlot *slot = &record->slots[index];
  if (slot->busy == 0) {
    slot->control.nvccode = NVC_ELOCK;
    return;
  }
  // 2.
  NvcControl *caller = slot->caller;
  NvcRequest *request = slot->request;
  copy_result(caller, &slot->control);
  auto callback = slot->asyncfunc;
  slot->request = nullptr;
  slot->flags = 0;
  slot->asyncfunc = nullptr;
  // 3.
  slot->busy = 0;
  bool finished = false;
  if (record->state == NVC_STATE_ABORTING) {
    finished = finish_abort(record, type, caller, request);
    if (type != NVC_ABORT && caller->nvccode != 0) {
      caller->nvccode = NVC_ABORTED;
      caller->oserr = 0;
      *result = -1;
    }
  }
  // 4. and 5.
  clean_up(assoc, caller, request, finished);
  // The callback may find ascid already null, since clean_up ran before it.
  if (callback != nullptr) callback(caller, request);
}

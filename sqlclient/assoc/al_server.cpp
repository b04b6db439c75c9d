// The server side's handlers: listen, accept and confirm.
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"

namespace {

void progress_done(NvcAssocRecord *record) {
  if (record->in_progress != nullptr) *record->in_progress = 0;
}

// No association came of the accept: the caller's flag says so.
int accept_failed(NvcAcceptArgs &args) {
  if (args.in_progress != nullptr) *args.in_progress = 0;
  return -1;
}

}  // namespace

int al_listen(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  const NvcListenArgs &args = request->args.listen;
  // With the lock bit masked out, a remainder of 2 stops listening, 4 is refused and 0 goes on to
  // listen.
  int low = args.options & ~NVC_OPT_LOCK;
  if ((low & 3) != 0) return pf_stop_listening(control, &record->pf);
  if (low != 0) return nvc_fail(control, AL_ELISTEN, nullptr);
  record->kind = NVC_KIND_LISTENER;
  record->in_progress = args.in_progress;
  NvcGlobal *g = nvc_global_state();
  // Linked before listening starts, so that the abort after a failed cm_listen finds the record in
  // the listeners list and takes it out.
  if (g == nullptr ||
      al_list_link(al_assoc_of(record), &g->lock, &g->listeners, &g->listener_count) != 0)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  int result = cm_listen(control, record, &args);
  if (result != 0) {
    al_abort_now(record, nullptr);
    // Set after the abort, which would otherwise leave NVC_STATE_ABORTED as the final state.
    record->state = NVC_STATE_FAILED;
  }
  progress_done(record);
  return result;
}

// `record` is the listener's. The new association is in no global list yet: al_accept_done links
// it, so a failure here needs only the abort and the free.
int al_accept(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  NvcAcceptArgs &args = request->args.accept;
  if (args.in_progress != nullptr) *args.in_progress = 1;
  NvcAssoc *accepted = nvc_assoc_new(control, NVC_KIND_ACCEPTED, args.in_progress);
  if (accepted == nullptr) return accept_failed(args);
  accepted->options = args.options & NVC_OPT_LOCK;
  accepted->record->kind = NVC_KIND_ACCEPTED;
  accepted->record->state = record->state;
  args.assoc = accepted;
  int result = pf_accept(control, &record->pf, &record->entry, accepted);
  if (result == 0) {
    // The protocol family's version is known only once pf_accept has succeeded; it is copied up
    // before the peer's user is checked.
    accepted->record->version = accepted->record->pf.version;
    result = cm_accept_check(control, record, accepted);
  }
  if (result == 0) return 0;
  // A failed or refused peer's association goes at once: the caller never
  // holds a half-open one.
  al_abort_now(accepted->record, nullptr);
  // Freed after the abort, whose control block and request lie inside this association's record.
  nvc_assoc_free(accepted);
  args.assoc = nullptr;
  return accept_failed(args);
}

int al_accept_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *) {
  // Cleared before the error test, so a caller watching the flag sees a failed accept end too.
  progress_done(record);
  if (control->nvccode != 0) return -1;
  NvcGlobal *g = nvc_global_state();
  if (g == nullptr ||
      al_list_link(al_assoc_of(record), &g->lock, &g->accepted, &g->accepted_count) != 0)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  record->state = NVC_STATE_SETUP;
  return 0;
}

int al_confirm(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  record->kind = NVC_KIND_ACCEPTED;
  return cm_confirm(control, record, &request->args.confirm);
}

int al_confirm_done(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  // The association opens only when the confirm succeeded and the reply was not a refusal.
  if (control->nvccode == 0 && request->args.confirm.reply_code != NVC_REFUSED) {
    record->state = NVC_STATE_OPEN;
    progress_done(record);
    return 0;
  }
  al_abort_now(record, nullptr);
  progress_done(record);
  // A refusal that was delivered is a success for the caller, although the association is aborted.
  // The code tested is still the confirm's own, as al_abort_now does not touch `control`.
  return control->nvccode == 0 ? 0 : -1;
}

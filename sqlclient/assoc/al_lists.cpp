// The layer's association lists and the end of an abort.
#include <cstddef>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

// Compares pointers only and never reads through `assoc`; an empty list gives false.
bool in_list(const NvcAssoc *assoc, const NvcAssoc *head) {
  for (const NvcAssoc *a = head; a != nullptr; a = a->record->next) {
    if (a == assoc) return true;
  }
  return false;
}

// The list an association of its kind is kept in.
NvcAssoc **list_of(NvcAssoc *assoc, int32_t **count) {
  NvcGlobal *g = nvc_global_state();
  NvcAssocRecord *r = assoc->record;
  // The owner link alone is not enough: its dependants list must really hold the association, else
  // the kind decides. Dependants have no counter, hence the null `count`.
  if (r->owner != nullptr && nvc_assoc_valid(r->owner) &&
      in_list(assoc, r->owner->record->dependants)) {
    *count = nullptr;
    return &r->owner->record->dependants;
  }
  if (g == nullptr) return nullptr;
  switch (assoc->kind) {
    case NVC_KIND_CONNECTION:
      *count = &g->outgoing_count;
      return &g->outgoing;
    case NVC_KIND_ACCEPTED:
      *count = &g->accepted_count;
      return &g->accepted;
    case NVC_KIND_LISTENER:
      *count = &g->listener_count;
      return &g->listeners;
    default:
      return nullptr;
  }
}

// An accepted association's dependants go, in order, to the end of the
// global outgoing list.
void move_dependants(NvcAssocRecord *record) {
  NvcGlobal *g = nvc_global_state();
  // Each pass unlinks the current head, so the loop ends with the list empty. With X in the
  // outgoing list and dependants A, B, the result is X, A, B.
  while (record->dependants != nullptr) {
    NvcAssoc *d = record->dependants;
    al_list_unlink(d, &record->dependants, nullptr);
    d->record->owner = nullptr;
    if (g == nullptr) continue;
    NvcAssoc **tail = &g->outgoing;
    NvcAssoc *prev = nullptr;
    // `tail` stops at the null pointer to overwrite, which is the list head itself when the list
    // is empty; `prev` is then null.
    while (*tail != nullptr) {
      prev = *tail;
      tail = &(*tail)->record->next;
    }
    *tail = d;
    d->record->prev = prev;
    d->record->next = nullptr;
    g->outgoing_count++;
  }
}

}  // namespace

// Valid only for a record embedded as `record_storage` of an NvcAssoc, since the address is found
// by stepping back over that member's offset.
NvcAssoc *al_assoc_of(NvcAssocRecord *record) {
  return reinterpret_cast<NvcAssoc *>(reinterpret_cast<char *>(record) -
                                      offsetof(NvcAssoc, record_storage));
}

// Links at the front: A then B gives B, A. The association must not be in a list already, as its
// links are overwritten. On -1 nothing has changed.
int al_list_link(NvcAssoc *assoc, int32_t *lock, NvcAssoc **head, int32_t *count) {
  if (!nvc_assoc_valid(assoc) || head == nullptr) return -1;
  if (lock != nullptr && cli_lock_acquire(lock) != 0) return -1;
  NvcAssocRecord *r = assoc->record;
  r->prev = nullptr;
  r->next = *head;
  if (*head != nullptr) (*head)->record->prev = assoc;
  *head = assoc;
  if (count != nullptr) ++*count;
  if (lock != nullptr) cli_lock_release(lock);
  return 0;
}

void al_list_unlink(NvcAssoc *assoc, NvcAssoc **head, int32_t *count) {
  // Without the membership test, an association with null links would set `*head` to null and drop
  // the whole list. It also makes a second unlink harmless.
  if (head == nullptr || !in_list(assoc, *head)) return;
  NvcAssocRecord *r = assoc->record;
  if (r->prev != nullptr)
    r->prev->record->next = r->next;
  else
    *head = r->next;
  if (r->next != nullptr) r->next->record->prev = r->prev;
  r->prev = r->next = nullptr;
  if (count != nullptr) --*count;
}

void al_unlink(NvcAssoc *assoc) {
  int32_t *count = nullptr;
  NvcAssoc **head = list_of(assoc, &count);
  // Dependants move only when an accepted association was really listed.
  if (head == nullptr || !in_list(assoc, *head)) return;
  al_list_unlink(assoc, head, count);
  if (assoc->kind == NVC_KIND_ACCEPTED) move_dependants(assoc->record);
}

int al_abort_finish(NvcControl *control, NvcAssocRecord *record, NvcRequest *abort) {
  // A copy, so the abortive option does not show in the caller's request.
  NvcRequest close = *abort;
  close.args.head.options |= NVC_OPT_ABORTIVE;
  if (cm_close(control, record, NVC_ABORT, &close) != 0) return -1;
  record->state = NVC_STATE_ABORTING;
  al_unlink(al_assoc_of(record));
  record->state = NVC_STATE_ABORTED;
  return 0;
}

int al_abort_now(NvcAssocRecord *record, const NvcRequest *abort) {
  if (abort == nullptr) {
    record->own_request = {};
    record->own_request.type = NVC_ABORT;
  }
  // The abort runs on the record's own control block, so the error code in the caller's block
  // survives it.
  record->own_control = {};
  record->own_control.ascid = al_assoc_of(record);
  record->own_control.flags = 1;
  record->own_control.timeout = -1;
  return al_abort_finish(&record->own_control, record, &record->own_request);
}

// The request entry: the request is checked against the association's
// state and slots, its handler runs on the slot's private control block,
// and a synchronous request is ended before the entry returns.
#include <cerrno>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

constexpr int kNone = -1;

const int kSlots[NVC_TYPES] = {
    kNone,
    NVC_SLOT_RECEIVE,
    kNone,
    NVC_SLOT_SEND,
    NVC_SLOT_RECEIVE,
    NVC_SLOT_SEND,
    NVC_SLOT_SEND,
    NVC_SLOT_RECEIVE,
    NVC_SLOT_CONTROL,
    NVC_SLOT_SEND,
    NVC_SLOT_ABORT,
    kNone,
    NVC_SLOT_CONTROL,
    kNone,
    kNone,
    kNone,
    NVC_SLOT_SEND,
    NVC_SLOT_RECEIVE,
};

// One cell of the state table: the next state, or a refusal that may
// still move the association to `next`.
struct Cell {
  int8_t next;  // kNone: stays
  bool refused;
};
constexpr Cell R = {kNone, true};
constexpr Cell To8 = {NVC_STATE_FAILED, true};

// Rows: request types 3 to 10; columns: states 0 to 8.
const Cell kStates[8][9] = {
    {{2, false}, R, R, R, R, R, R, R, R},
    {{2, false}, R, R, R, R, R, R, R, R},
    {R, R, {1, false}, R, R, R, R, R, R},
    {R, {1, false}, R, R, R, R, R, R, R},
    {R, {1, false}, R, R, R, R, R, R, R},
    {R, {1, false}, R, R, R, R, R, R, R},
    {R, {5, false}, R, R, R, R, R, To8, R},
    {R, {4, false}, {4, false}, {4, false}, R, {4, false}, R, To8, {4, false}},
};

bool synchronous(const NvcControl *control) { return (control->flags & 1) != 0; }

// Types that run on the caller's control block, without an association.
bool without_association(const NvcRequest *request) {
  switch (request->type) {
    case NVC_INIT:
    case NVC_RESOLVE:
    case NVC_POLL:
    case NVC_SHUTDOWN:
    case NVC_NOP14:
    case NVC_NOP15:
      return true;
    case NVC_INFO:
      return request->args.info.item == 4 || request->args.info.item == 260;
    default:
      return false;
  }
}

// The request's word that receives a new association.
NvcAssoc **output_word(NvcRequest *request) {
  if (request->type == NVC_CONNECT) return &request->args.connect.assoc;
  if (request->type == NVC_LISTEN) return &request->args.listen.assoc;
  return nullptr;
}

NvcAssoc *create(NvcControl *control, NvcRequest *request) {
  NvcAssoc *assoc = nullptr;
  if (request->type == NVC_CONNECT)
    assoc = nvc_assoc_new(control, NVC_KIND_CONNECTION, request->args.connect.in_progress);
  else
    assoc = nvc_assoc_new(control, NVC_KIND_LISTENER, nullptr);
  if (assoc == nullptr) return nullptr;
  assoc->options = request->args.head.options & NVC_OPT_LOCK;
  control->ascid = assoc;
  *output_word(request) = assoc;
  return assoc;
}

// Step 4: the state the request moves the association to.
int enter_state(NvcControl *control, NvcAssocRecord *record, int type) {
  if (type == NVC_LISTEN || type == NVC_CONNECT || type == NVC_ACCEPT) record->state = 0;
  if (type < NVC_CONNECT || type > NVC_ABORT) return 0;
  if (record->state < 0 || record->state > NVC_STATE_FAILED)
    return nvc_fail(control, NVC_ESTATE, nullptr);
  const Cell &cell = kStates[type - NVC_CONNECT][record->state];
  if (cell.next != kNone) record->state = cell.next;
  return cell.refused ? nvc_fail(control, NVC_ESTATE, nullptr) : 0;
}

// Step 3: whether the slot is free, under the association's lock.
int slot_free(NvcControl *control, NvcAssoc *assoc, const NvcRequestSlot *slot, bool created) {
  bool locked = !created && (assoc->options & NVC_OPT_LOCK) != 0;
  if (locked && cli_lock_acquire(&assoc->lock) != 0) return nvc_fail(control, NVC_ELOCK, nullptr);
  bool busy = slot->busy != 0;
  if (locked && cli_lock_release(&assoc->lock) != 0) return nvc_fail(control, NVC_ELOCK, nullptr);
  return busy ? nvc_fail(control, NVC_EBUSY, nullptr) : 0;
}

void fill(NvcRequestSlot *slot, NvcControl *control, NvcRequest *request, NvcAssoc *assoc) {
  slot->busy = 1;
  slot->caller = control;
  slot->request = request;
  slot->flags = control->flags;
  slot->timeout = control->timeout;
  slot->asyncfunc = synchronous(control) ? nullptr : control->asyncfunc;
  slot->control = {};
  slot->control.ascid = assoc;
  slot->control.flags = control->flags;
  slot->control.timeout = control->timeout;
  slot->control.asyncid = control->asyncid;
}

int checked_begin(NvcControl *control, NvcRequest *request, bool created) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->record == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // The caller's block shows 1 until the request ends; the handler
  // works on the slot's.
  int index = nvc_slot_of(request->type);
  if (index == kNone) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  NvcRequestSlot *slot = &assoc->record->slots[index];
  if (slot_free(control, assoc, slot, created) != 0) return -1;
  if (enter_state(control, assoc->record, request->type) != 0) return -1;
  fill(slot, control, request, assoc);
  return 0;
}

// Begins a request on its association: 0 with the slot filled, or -1.
int begin(NvcControl *control, NvcRequest *request) {
  bool created = false;
  if (control->ascid == nullptr) {
    if (output_word(request) == nullptr) return nvc_fail(control, NVC_EBADASSOC, nullptr);
    if (create(control, request) == nullptr) return -1;
    created = true;
  }
  if (checked_begin(control, request, created) == 0) return 0;
  if (created) {
    nvc_assoc_free(control->ascid);
    control->ascid = nullptr;
    *output_word(request) = nullptr;
  }
  return -1;
}

// Step 7: the completion routine's record (for an accept, that of the
// accepted association).
NvcAssocRecord *completion_record(NvcRequest *request, NvcAssoc *assoc) {
  if (request->type != NVC_ACCEPT) return assoc->record;
  NvcAssoc *accepted = request->args.accept.assoc;
  return nvc_assoc_valid(accepted) ? accepted->record : nullptr;
}

int run_alone(NvcControl *control, NvcRequest *request) {
  errno = 0;
  control->nvccode = 0;
  int result = al_handlers(request->type)->handler(control, nullptr, request);
  if (result >= 0 && control->nvccode == NVC_RUNNING) control->nvccode = 0;
  return result;
}

}  // namespace

int nvc_slot_of(int type) { return type >= 0 && type < NVC_TYPES ? kSlots[type] : kNone; }

int nvc_request(NvcControl *control, NvcRequest *request) {
  // 1. and 2.
  if (control == nullptr) return -1;
  if (request == nullptr) return nvc_fail(control, NVC_EARGS, nullptr);
  control->nvccode = NVC_RUNNING;
  control->oserr = 0;
  control->errstr[0] = '\0';
  if (control->flags == 0) control->flags = 1;
  // 3.
  int type = request->type;
  if (type < 0 || type >= NVC_TYPES) return nvc_fail(control, NVC_ETYPE, nullptr);
  if (type == NVC_CONNECT || type == NVC_POLL) control->ascid = nullptr;
  if (type == NVC_LISTEN && (request->args.head.options & ~NVC_OPT_LOCK) == 0)
    control->ascid = nullptr;
  // 5.
  if (without_association(request)) return run_alone(control, request);
  if (begin(control, request) != 0) return -1;
  // 6.
  NvcAssoc *assoc = control->ascid;
  NvcRequestSlot *slot = &assoc->record->slots[nvc_slot_of(type)];
  const AlHandlers *routines = al_handlers(type);
  errno = 0;
  int result = routines->handler(&slot->control, assoc->record, request);
  // 7.
  if ((result == -1 || synchronous(control)) && routines->done != nullptr) {
    NvcAssocRecord *record = completion_record(request, assoc);
    if (record != nullptr && routines->done(&slot->control, record, request) == -1) result = -1;
  }
  // 8.
  if (synchronous(control)) nvc_request_end(assoc, type, &result);
  if (result == -1)
    nvc_debug_trace(al_debug(), NVC_DBG_ERRORS, __FILE__, __LINE__,
                    "request %d failed, nvccode %d, oserr %d", type, control->nvccode,
                    control->oserr);
  return result;
}

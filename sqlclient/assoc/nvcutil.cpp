// Associations and their buffer registrations.
#include "sqlclient/assoc/nvcutil.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// "NVCR" read as a big-endian word, and the same codes reversed.
constexpr uint32_t kHeadMark = 0x4E564352u;
constexpr uint32_t kTailMark = 0x5243564Eu;

// The slot of a registration: receive 0, send 1, urgent receive 2,
// urgent send 3.
int slot_of(int flags) {
  // The receive bit is not tested, so flags of 0 and NVC_BUF_RECEIVE both give slot 0.
  // NVC_BUF_SEND with NVC_BUF_URGENT (5) gives 1 + 2 = 3.
  int slot = (flags & NVC_BUF_SEND) != 0 ? 1 : 0;
  return (flags & NVC_BUF_URGENT) != 0 ? slot + 2 : slot;
}

}  // namespace

// With lbuff 4096 and p_offset 6, p lands at buff + 6 and size becomes 4090. p_offset must not
// exceed lbuff, because the difference is stored unsigned.
void nvc_buffer_reset(rscbufctl *buffer) {
  buffer->p = buffer->buff + buffer->p_offset;
  buffer->size = static_cast<uint32_t>(buffer->lbuff - buffer->p_offset);
}

NvcAssoc *nvc_assoc_new(NvcControl *control, int kind, int16_t *in_progress) {
  // The zeroed block matters: transport, session and buffers start null and endpoint_state 0, so
  // the detach functions can run on an association that never got either block.
  auto *assoc = static_cast<NvcAssoc *>(mem_alloc_zero_quiet(sizeof(NvcAssoc)));
  if (assoc == nullptr) {
    control->nvccode = -406;
    control->oserr = 12;
    return nullptr;
  }
  assoc->head_mark = kHeadMark;
  assoc->tail_mark = kTailMark;
  assoc->kind = kind;
  // A listener keeps no flag pointer even when the caller passes one, and the record below copies
  // this filtered value.
  assoc->in_progress = kind == NVC_KIND_LISTENER ? nullptr : in_progress;
  // The record lies inside the association's own block, so it is never freed by itself, and a byte
  // copy of the association would still point into the first one.
  assoc->record = &assoc->record_storage;
  assoc->record->kind = kind;
  assoc->record->in_progress = assoc->in_progress;
  // Zero would read as a real user and group id, hence -1 for unknown.
  assoc->record->admitted_uid = assoc->record->admitted_gid = -1;
  cli_lock_create(&assoc->lock, "nvc_assoc");
  control->nvccode = 0;
  control->oserr = 0;
  return assoc;
}

int nvc_assoc_valid(const NvcAssoc *assoc) {
  // Both null and an all-ones pointer are turned away before the marks are read through it.
  if (assoc == nullptr || assoc == reinterpret_cast<const NvcAssoc *>(-1)) return 0;
  return assoc->head_mark == kHeadMark && assoc->tail_mark == kTailMark ? 1 : 0;
}

int nvc_assoc_kind(const NvcAssoc *assoc, int16_t **in_progress) {
  // On this return *in_progress is left as the caller had it.
  if (!nvc_assoc_valid(assoc)) return -1;
  *in_progress = assoc->in_progress;
  return assoc->kind;
}

// Frees the texts and the reply but not the record itself, which is part of its association.
void nvc_record_release(NvcAssocRecord *record) {
  pf_message_free(&record->pf.reply);
  ns_entry_clear(&record->entry);
  mem_free_and_null(&record->peer.host);
  mem_free_and_null(&record->peer.tty);
  mem_free_and_null(&record->peer.user);
  mem_free_and_null(&record->admitted_user);
}

int nvc_assoc_free(NvcAssoc *assoc) {
  if (!nvc_assoc_valid(assoc)) return -1;
  nvc_endpoint_detach(assoc);
  nvc_record_release(assoc->record);
  cli_lock_destroy(&assoc->lock);
  nvc_mux_detach(assoc);
  assoc->head_mark = assoc->tail_mark = 0;
  assoc->kind = 0;
  // This nulls only the local parameter; the caller's own pointer keeps its old value and must be
  // dropped there.
  mem_free_and_null(&assoc);
  return 0;
}

int nvc_endpoint_attach(NvcControl *control, int may_replace, const char *prefix,
                        const char *protocol) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc)) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  if (assoc->transport != nullptr) {
    if (!may_replace) return nvc_fail(control, -1, nullptr);
    // The same prefix and protocol keep the present transport block and its buffer registrations.
    // This shortcut is reached only with may_replace set; without it, an existing transport gives
    // -1 even for equal names.
    if (std::strncmp(assoc->prefix, prefix, 8) == 0 &&
        std::strncmp(assoc->protocol, protocol, 8) == 0)
      return 0;
    // The old block goes first, so if the allocation below fails the association is left detached
    // rather than on its former transport.
    nvc_endpoint_detach(assoc);
  }
  assoc->transport =
      static_cast<TransportConnection *>(mem_alloc_zero_quiet(sizeof(TransportConnection)));
  if (assoc->transport == nullptr) {
    control->oserr = 12;
    return nvc_fail(control, -406, nullptr);
  }
  cli_field_copy(prefix, assoc->prefix, sizeof assoc->prefix);
  cli_field_copy(protocol, assoc->protocol, sizeof assoc->protocol);
  // Forgets the registrations only; the descriptors themselves are not freed here.
  std::memset(assoc->buffers, 0, sizeof assoc->buffers);
  assoc->header_room = NVC_HEADER_ROOM;
  assoc->endpoint_state = NVC_ENDPOINT_ATTACHED;
  return 0;
}

void nvc_endpoint_detach(NvcAssoc *assoc) {
  // The state decides, not the pointer, so a second call does nothing.
  if (assoc->endpoint_state != NVC_ENDPOINT_ATTACHED) return;
  mem_free_and_null(&assoc->transport);
  std::memset(assoc->prefix, 0, sizeof assoc->prefix);
  std::memset(assoc->protocol, 0, sizeof assoc->protocol);
  assoc->endpoint_state = 0;
}

int nvc_buffer_put(NvcAssoc *assoc, int flags, rscbufctl *buffer) {
  rscbufctl *&slot = assoc->buffers[slot_of(flags)];
  if (slot != nullptr) return -1;
  // Only send descriptors are rewound; a receive descriptor keeps its p and size. This comes after
  // the check for a taken slot, so a refused descriptor stays unchanged.
  if ((flags & NVC_BUF_SEND) != 0) nvc_buffer_reset(buffer);
  slot = buffer;
  return 0;
}

int nvc_buffer_take(NvcAssoc *assoc, int flags, rscbufctl **buffer) {
  rscbufctl *&slot = assoc->buffers[slot_of(flags)];
  *buffer = slot;
  if (slot == nullptr) return -1;
  // Emptying the slot is what lets a later nvc_buffer_put with the same flags succeed.
  if ((flags & NVC_BUF_LOOK) == 0) slot = nullptr;
  return 0;
}

void nvc_buffer_note(int is_register) {
  std::fprintf(stderr, "buf%s  Failed!...\n", is_register ? "Reg" : "Get");
  std::fflush(stderr);
}

int nvc_mux_attach(NvcControl *control) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc)) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // Any earlier session is freed, or merely forgotten when borrowed, before the new one replaces
  // it.
  nvc_mux_detach(assoc);
  assoc->session = static_cast<SlSession *>(mem_alloc_zero_quiet(sizeof(SlSession)));
  if (assoc->session != nullptr) return 0;
  control->oserr = 12;
  return nvc_fail(control, NVC_ENOMEM, nullptr);
}

void nvc_mux_detach(NvcAssoc *assoc) {
  // A borrowed session belongs to another association, so freeing it here would leave that owner
  // with a dangling pointer.
  if (assoc->session_borrowed != 0)
    assoc->session = nullptr;
  else
    mem_free_and_null(&assoc->session);
  assoc->session_borrowed = 0;
}

// No count of borrowers is kept: `to` must be detached before `from` frees or replaces its
// session.
void nvc_mux_share(const NvcAssoc *from, NvcAssoc *to) {
  nvc_mux_detach(to);
  to->session = from->session;
  to->session_borrowed = 1;
}

// Associations and their transfer buffers: the records every layer of the
// association services shares, and the utilities that create, check and
// free them.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCUTIL_H
#define VORLA_SQLCLIENT_ASSOC_NVCUTIL_H

#include <cstdint>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"

struct SlSession;
struct TransportConnection;

// A transfer buffer's descriptor.
struct rscbufctl {
  char *p;           // where the user reads or writes next
  uint32_t size;     // bytes available, or room left
  int32_t type;      // -1 after NVC_GET_BUFFER; -2 not put back after a send
  rscbufctl *next;   // not used by this layer
  char *buff;        // the block
  int32_t lbuff;     // its capacity
  int32_t p_offset;  // header room in front of the data
};

// Resets a send descriptor to its whole room after the header room.
void nvc_buffer_reset(rscbufctl *buffer);

enum {
  NVC_KIND_CONNECTION = 1,
  NVC_KIND_ACCEPTED = 2,
  NVC_KIND_LISTENER = 3,
  NVC_ENDPOINT_ATTACHED = 16,
  NVC_HEADER_ROOM = 6,
};

// Registrations of an association's buffers (nvc_buffer_put flags).
enum {
  NVC_BUF_SEND = 1,
  NVC_BUF_RECEIVE = 2,
  NVC_BUF_URGENT = 4,
  NVC_BUF_LOOK = 0x10,
};

// Association states.
enum {
  NVC_STATE_NEW = 0,
  NVC_STATE_OPEN = 1,
  NVC_STATE_SETUP = 2,
  NVC_STATE_ABORTING = 4,
  NVC_STATE_RELEASING = 5,
  NVC_STATE_RELEASED = 6,
  NVC_STATE_ABORTED = 7,
  NVC_STATE_FAILED = 8,
};

// The four request slots of an association.
enum {
  NVC_SLOT_SEND = 0,
  NVC_SLOT_RECEIVE = 1,
  NVC_SLOT_ABORT = 2,
  NVC_SLOT_CONTROL = 3,
  NVC_SLOTS = 4,
};

// One outstanding request: the handler works on `control`, a private
// copy whose result goes back to the caller's when the request ends.
struct NvcRequestSlot {
  NvcControl *caller;
  NvcRequest *request;
  NvcControl control;
  int32_t flags;
  int32_t timeout;
  void (*asyncfunc)(NvcControl *control, const void *request);
  int32_t busy;
};

// An association's protocol state.
struct NvcAssocRecord {
  int32_t kind;
  int32_t state;
  char names[2][8];
  NvcAssoc *prev;  // in the layer's list of its kind
  NvcAssoc *next;
  NvcAssoc *owner;       // an accepted association's listener
  NvcAssoc *dependants;  // outgoing associations opened by this one
  int16_t *in_progress;
  PfState pf;         // the protocol family's record and the reply
  ServerEntry entry;  // what the association was opened to (owned texts)
  int32_t listener_options;
  int32_t version;
  PeerProcess peer;
  int64_t admitted_uid;  // -1 when unknown
  int64_t admitted_gid;
  char *admitted_user;
  NvcRequestSlot slots[NVC_SLOTS];
  NvcRequest abort_request;  // kept while an abort waits for a request
  NvcControl *abort_control;
  NvcRequest own_request;  // the layer's own abort
  NvcControl own_control;
};

struct NvcAssoc {
  uint32_t head_mark;
  int32_t kind;
  int32_t endpoint_state;
  int32_t options;  // NVC_OPT_LOCK: lock around each request
  int16_t *in_progress;
  NvcAssocRecord *record;
  TransportConnection *transport;
  SlSession *session;        // the session layer's record
  int32_t session_borrowed;  // 1: another association owns it
  int32_t lock;              // "nvc_assoc"
  char prefix[8];
  char protocol[8];
  rscbufctl *buffers[4];  // receive, send, urgent receive, urgent send
  uint8_t urgent_area[2];
  int32_t header_room;
  NvcAssocRecord record_storage;
  uint32_t tail_mark;
};

// A new association of `kind`, or null with -406 in the control block.
NvcAssoc *nvc_assoc_new(NvcControl *control, int kind, int16_t *in_progress);
// Detaches the transport block and frees: 0, or -1 for no association.
int nvc_assoc_free(NvcAssoc *assoc);
// 1 when both validity marks are in place.
int nvc_assoc_valid(const NvcAssoc *assoc);
// The kind, and the creator's flag pointer in *in_progress: -1 for no
// association.
int nvc_assoc_kind(const NvcAssoc *assoc, int16_t **in_progress);
// Gives the control block's association its transport block.
int nvc_endpoint_attach(NvcControl *control, int may_replace, const char *prefix,
                        const char *protocol);
void nvc_endpoint_detach(NvcAssoc *assoc);
// Frees what the record owns: the reply, the server entry, the peer's
// texts and the admitted user.
void nvc_record_release(NvcAssocRecord *record);
// Registers a descriptor: 0, or -1 when the registration is taken.
int nvc_buffer_put(NvcAssoc *assoc, int flags, rscbufctl *buffer);
// Takes (or with NVC_BUF_LOOK only reads) a registration: 0, or -1 when
// it is empty.
int nvc_buffer_take(NvcAssoc *assoc, int flags, rscbufctl **buffer);

// Prints that a buffer registration (`is_register` 1) or take failed.
void nvc_buffer_note(int is_register);

// The multiplexer's record of an association: made, freed, or borrowed
// from another association that keeps owning it.
int nvc_mux_attach(NvcControl *control);
void nvc_mux_detach(NvcAssoc *assoc);
void nvc_mux_share(const NvcAssoc *from, NvcAssoc *to);

// A packing buffer that flattens records into a byte block: byte-packed
// (NVC_PACK_BYTES) or keeping every reservation 4-byte aligned from the
// block's start.
enum { NVC_PACK_BYTES = 0x01 };
struct NvcPack {
  int32_t flags;
  int32_t pool;
  char *base;
  int32_t size;
  int32_t used;
};
// A pack over `base`, or null (an aligned pack needs an aligned base).
NvcPack *nvc_pack_new(int flags, int pool, char *base, int size);
void nvc_pack_free(NvcPack *pack);
// The address of n fresh bytes, their offset in *offset; null (offset
// -1, errno 12 when the room is short) when they do not fit.
char *nvc_pack_reserve(NvcPack *pack, int n, int *offset);
// An int32 length (the text's length with its NUL; 0 for none) and the
// text: 0, or -1 when it does not fit.
int nvc_pack_put_string(NvcPack *pack, const char *text, int *offset, int *length);
// A new copy of the text stored at `offset`, or null (none stored, or
// out of the block). With `consume` at the end of what is used, the
// bytes read count as used.
char *nvc_pack_get_string(NvcPack *pack, int offset, int *length, int consume);
// Writing a pack, and reading one back from its start (`used` is then
// where the reading is): n bytes, or a text (null when none was stored).
// 0, or -1 when the bytes do not fit or are not there.
int nvc_pack_put(NvcPack *pack, const void *bytes, int n);
int nvc_pack_get(NvcPack *pack, void *bytes, int n);
int nvc_pack_get_text(NvcPack *pack, char **text);

#endif

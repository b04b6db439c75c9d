// Associations and their transfer buffers: the records every layer of the
// association services shares, and the utilities that create, check and
// free them.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCUTIL_H
#define VORLA_SQLCLIENT_ASSOC_NVCUTIL_H

#include <cstdint>

struct NvcControl;
struct ServerEntry;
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
  NVC_EBADASSOC = -25546,
};

// Registrations of an association's buffers (nvc_buffer_put flags).
enum {
  NVC_BUF_SEND = 1,
  NVC_BUF_RECEIVE = 2,
  NVC_BUF_URGENT = 4,
  NVC_BUF_LOOK = 0x10,
};

struct NvcAssocRecord {
  int32_t kind;
  int32_t state;
  const ServerEntry *entry;  // the server entry being connected to
};

struct NvcAssoc {
  uint32_t head_mark;
  int32_t kind;
  int32_t endpoint_state;
  int32_t options;
  int16_t *in_progress;
  NvcAssocRecord *record;
  TransportConnection *transport;
  SlSession *session;  // the session layer's record, owned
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
// Gives the control block's association its transport block.
int nvc_endpoint_attach(NvcControl *control, int may_replace, const char *prefix,
                        const char *protocol);
void nvc_endpoint_detach(NvcAssoc *assoc);
// Registers a descriptor: 0, or -1 when the registration is taken.
int nvc_buffer_put(NvcAssoc *assoc, int flags, rscbufctl *buffer);
// Takes (or with NVC_BUF_LOOK only reads) a registration: 0, or -1 when
// it is empty.
int nvc_buffer_take(NvcAssoc *assoc, int flags, rscbufctl **buffer);

#endif

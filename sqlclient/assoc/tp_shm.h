// The shared-memory transport ("ipcshm", protocol 10): an association to
// a server on this host through its System V segments and semaphores.
// The server publishes a rendezvous file; the client reserves a connection
// block in the server's segment set and exchanges 1024-byte buffers there.
#ifndef VORLA_SQLCLIENT_ASSOC_TP_SHM_H
#define VORLA_SQLCLIENT_ASSOC_TP_SHM_H

#include <cstdint>

#include "sqlclient/assoc/driver.h"

enum {
  TP_SHM_EBAD = -962,  // the server's memory or semaphores failed us
  TP_SHM_ECONNECT = -25588,
  TP_SHM_ETWICE = -27000,  // one shared-memory connection per process
  TP_SHM_ESEND = -25586,
  TP_SHM_EPOST = -25594,
  TP_SHM_ERECV = -25587,
  TP_SHM_NAME_MAX = 15,
  TP_SHM_DATA = 1024,
};

// Stored in the server's segments and its rendezvous file: do not change.
enum {
  SHM_MAGIC = 254135,
  SHM_HEADER_TOTAL = 520,    // header word: total size of the set
  SHM_HEADER_SEGMENT = 524,  // header word: size of each segment
  SHM_HEADER_SIZE = 528,
  SHM_ENTRY_SIZE = 36,   // a rendezvous entry
  SHM_BLOCK_SIZE = 508,  // a connection block
  SHM_SLOTS = 10,        // receive and send entries of a block
  SHM_UP_RING = 11,      // client-to-server ring
  SHM_BUFFER_SIZE = 20 + TP_SHM_DATA,
  SHM_FLAGS_SIZE = 12,   // data posted, attention, connection request
  SHM_COUNTER_SIZE = 8,  // the server's post counter record
};

// Offsets in a connection block.
enum {
  SHM_RECV_ENTRIES = 4,
  SHM_SEND_ENTRIES = 164,
  SHM_SLOT_SIZE = 16,  // {id, status, buffer offset, local address}
  SHM_SEND_ASK = 324,
  SHM_RELEASED = 328,
  SHM_RECV_IN_USE = 332,
  SHM_SEND_IN_USE = 334,
  SHM_SEND_KEEP = 336,
  SHM_HELD_RECV = 342,
  SHM_HELD_SEND = 344,
  SHM_READ_POS = 348,
  SHM_SEND_HINT = 350,
  SHM_RELEASE_GEN = 356,
  SHM_GIVEN_BACK = 358,
  SHM_SEQUENCE = 360,
  SHM_SET_ID = 364,
  SHM_CLIENT_SEM = 368,
  SHM_CLIENT_SEMNUM = 372,
  SHM_SERVER_SEM = 376,
  SHM_SERVER_SEMNUM = 380,
  SHM_FLAGS_AT = 392,
  SHM_FLAGS_LOCAL = 396,
  SHM_RING_UP = 400,
  SHM_RING_DOWN = 444,
  SHM_STATE = 488,
  SHM_PID = 492,
  SHM_URGENT = 496,
  SHM_COUNTER_AT = 500,
  SHM_COUNTER_LOCAL = 504,
};

// Offsets in a buffer.
enum {
  SHM_BUF_STATUS = 4,
  SHM_BUF_RELEASED = 8,
  SHM_BUF_SEQUENCE = 12,
  SHM_BUF_LENGTH = 16,
  SHM_BUF_DATA = 20,
};

// Block states and buffer statuses.
enum {
  SHM_OPEN = 0,
  SHM_ACCEPTED = 1,
  SHM_WAITING = 2,
  SHM_SERVER_CLOSED = 6,
  SHM_CLIENT_CLOSED = 8,
  SHM_RESERVED = 9,
  SHM_FREE = 0,
  SHM_IN_USE = 1,
  SHM_GIVEN = 2,
  SHM_LAST = 6,
};

// Flag elements of a post.
enum { SHM_FLAG_DATA = 0, SHM_FLAG_ATTENTION = 1, SHM_FLAG_CONNECT = 2 };

// The client's record of its connection (the endpoint's private record).
struct ShmConnection {
  int32_t tag;  // 16
  char *block;  // the reserved connection block
  int32_t set_id;
  int32_t write_pos;  // in the client-to-server ring
  char *spare;        // stands in for a send buffer the server did not give
};

extern const TransportOps tp_shm_ops;

int tp_shm_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control);
int tp_shm_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
int tp_shm_recv(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
int tp_shm_send_urgent(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
int tp_shm_close(TransportEndpoint *ep, int flags, NvcControl *control);
int tp_shm_parse_address(const char *text, void *area, NvcControl *control, TransportEndpoint *ep);
int tp_shm_format_address(const TpSockAddress *peer, TpPeerAddress **out, TransportEndpoint *ep,
                          NvcControl *control);

// The attach address TALMORANSHMBASE asks for: null or "" the system's
// choice (0), "-" the server's own `entry_address`, else kilobytes
// (decimal, or hexadecimal after "0x") rounded up to a page of 4096.
// 0, or -1 for a setting that is no number.
int shm_base_address(const char *setting, uint32_t entry_address, uintptr_t *out);

// The send buffer (from the segment) and the receive descriptor (pointed
// at segment buffers as they come) of a shared-memory association.
int tp_alloc_shm_buffers(TransportEndpoint *ep, NvcAssoc *assoc, NvcControl *control);
void tp_free_shm_buffers(TransportEndpoint *ep, NvcAssoc *assoc);

#endif

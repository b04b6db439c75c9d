// The transport driver: three transports (shared memory, a pipe pair to a
// local engine, a TCP socket) behind one table of 22 operations. The
// session layer and the protocol family call the driver; the driver calls
// the slot of the transport the association is bound to.
#ifndef VORLA_SQLCLIENT_ASSOC_DRIVER_H
#define VORLA_SQLCLIENT_ASSOC_DRIVER_H

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>

struct NvcAssoc;
struct NvcControl;
struct NvcGlobal;
struct NvcRequest;
struct ServerEntry;
struct TransportEndpoint;
struct rscbufctl;

// What connect and listen are given: the address {kind, text} and the
// server entry whose options (buffer size, keep-alive) apply.
struct TpConnectRequest {
  int32_t address_kind;  // 1: a text address
  const char *address;   // host|service|protocol
  const ServerEntry *entry;
};

// An IPv4 address and port, both in network byte order.
struct TpSockAddress {
  uint32_t addr;
  uint16_t port;
};

// A peer's address record: kind 8 a name, 2 the hexadecimal form.
// A pipe endpoint's parsed address: the engine program and its host.
enum { TP_PROGRAM_SIZE = 1025, TP_HOST_SIZE = 257 };
struct TpPipeAddress {
  char path[TP_PROGRAM_SIZE];
  char host[TP_HOST_SIZE];
  const char *name;  // after the path's last '/'
};

struct TpPeerAddress {
  int32_t kind;
  char *text;
};

struct TpInfoItem {
  int32_t code;
  void *answer;
};

// The 22 slots; a transport that lacks one leaves it null.
struct TransportOps {
  int (*init)(NvcControl *control, const void *request, int protocol, const char *name);
  int (*term)(TransportEndpoint *ep, NvcControl *control);
  int (*connect)(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control);
  int (*listen)(TransportEndpoint *ep, const TpConnectRequest *request, int mode,
                NvcControl *control);
  int (*accept)(TransportEndpoint *ep, NvcAssoc *assoc, const TpConnectRequest *request,
                NvcControl *control);
  int (*send)(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
  int (*recv)(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
  int (*send_urgent)(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
  int (*recv_urgent)(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
  int (*close)(TransportEndpoint *ep, int flags, NvcControl *control);
  int (*export_state)(TransportEndpoint *ep, void *pack, NvcControl *control);
  int (*import_state)(TransportEndpoint *ep, void *pack, NvcControl *control);
  int (*info)(TransportEndpoint *ep, TpInfoItem *item, NvcControl *control);
  int (*poll)(TransportEndpoint *ep, int wait, NvcControl *control);
  int (*parse_address)(const char *text, void *parsed, NvcControl *control, TransportEndpoint *ep);
  int (*format_address)(const TpSockAddress *peer, TpPeerAddress **out, TransportEndpoint *ep,
                        NvcControl *control);
  int (*spare16)();
  void (*to_sockaddr)(const TpSockAddress *parsed, sockaddr_in *out);
  void (*from_sockaddr)(const sockaddr_in *in, TpSockAddress *parsed);
  int (*set_socket_options)(TransportEndpoint *ep, int fd, int flags);
  int (*arm_urgent)(NvcAssoc *assoc, TransportEndpoint *ep);
  int (*spare21)();
};

struct AddressFamily {
  int32_t number;
  const char *name;
};

// One row of the transport table.
struct TransportDescriptor {
  const char *name;
  int32_t protocol;
  const AddressFamily *families;
  const char *alias;
  const TransportOps *ops;  // null: not offered by this build
};

// Endpoint flags.
enum {
  TP_ACTIVE = 0x01,
  TP_PEER = 0x02,
  TP_CLOSED = 0x20,
  TP_LISTENING = 0x40,
  TP_NONBLOCKING = 0x80,
  TP_URGENT_ARMED = 0x100,
  TP_PEER_GONE = 0x400,
};

// Close flags.
enum {
  TP_KEEP_FDS = 0x100,
  TP_CLOSE_LISTENER = 0x200,
  TP_ABORTIVE = 0x8000,
};

// Errors of the driver and the transports.
enum {
  TP_ENOTRANSPORT = 25507,  // positive, as the layer reports it
  TP_ENOOPS = 25503,
  TP_EBADADDR = -25591,
  TP_ENOTOFFERED = -25592,
  TP_EMODE = -25580,
  TP_ENOMEM = -406,
  TP_WOULDBLOCK = 6,
};

struct TransportEndpoint {
  int32_t flags;
  TransportOps ops;
  void *priv;  // the transport's private record
  int32_t protocol;
  const char *name;
  const char *alias;
  int32_t buffer_size;
  TpSockAddress parsed;   // what parse_address filled
  TpSockAddress local;    // the endpoint's own bound address
  TpPipeAddress program;  // what the pipe transport's parse_address filled
  char server[16];        // the shared-memory server's name, as parsed
  TpPeerAddress *peer;    // owned; set on accepted endpoints
  int32_t option_bits;    // socket options in force (TP_OPT_ flags)
  int32_t saved_fd_flags;
  NvcAssoc *assoc;  // whose buffers the slots use
};

// Connection states.
enum {
  TP_STATE_CLOSED = 1,
  TP_STATE_LISTENING = 2,
  TP_STATE_CONNECTING = 3,
  TP_STATE_ACCEPTING = 4,
  TP_STATE_OPEN = 6,
  TP_STATE_CLOSING = 7,
  TP_STATE_EXPORTED = 8,
  TP_STATE_IMPORTING = 9,
};

struct TransportConnection {
  int32_t flags;  // 0x01 listening side, 0x02 connect begun, 0x04 failed
  int32_t state;
  int32_t transport;
  int32_t unused;
  TransportEndpoint endpoint;
  int32_t urgent_count;
};

// The table, ended by a row whose name is null.
const TransportDescriptor *tp_transport_table();
// Row index of the address's protocol (after the last '|'), or -1.
int sl_find_transport(const char *address);

// NVC_INIT: the transports of the request's protocol list (one empty
// name: all of them); NVC_SHUTDOWN frees the driver's area.
int sl_transport_init(NvcControl *control, const NvcRequest *request);
void sl_transport_release(NvcGlobal *global);

// Driver operations: 0, or -1 with `nvccode` set.
int sl_transport_connect(NvcControl *control, const TpConnectRequest *request);
int sl_transport_listen(NvcControl *control, const TpConnectRequest *request, int mode);
int sl_transport_accept(NvcControl *control, NvcAssoc *assoc, const TpConnectRequest *request);
int sl_transport_send(NvcControl *control, rscbufctl *buffer);
int sl_transport_recv(NvcControl *control, rscbufctl **buffer);
int sl_transport_send_urgent(NvcControl *control, rscbufctl *buffer);
int sl_transport_recv_urgent(NvcControl *control, rscbufctl **buffer);
int sl_transport_close(NvcControl *control, int flags);
int sl_transport_poll(NvcControl *control, int wait);
int sl_transport_info(NvcControl *control, TpInfoItem *item);
// Hand-offs to another process of this program: the driver's words and
// the transport's record into a packing buffer (the connection is then
// exported: closing it keeps its descriptors), and back into the control
// block's association, whose prefix and protocol are set. A transport
// that cannot be handed off gives its own error (-25592); a packing
// buffer without room or without the record gives -1 with errno.
struct NvcPack;
int sl_transport_export(NvcControl *control, NvcPack *pack);
int sl_transport_import(NvcControl *control, NvcPack *pack);
// For the transports' records: -1 with `nvccode` -1 and errno in `oserr`.
int tp_handoff_failure(NvcControl *control);
// A descriptor handed off stays open across the child's exec (`keep` 1);
// the importer closes it on exec again (0).
void tp_keep_across_exec(int fd, int keep);

// Shared operations of the transports.
int tp_bind_ops(TransportEndpoint *ep);
int tp_alloc_stream_buffers(TransportEndpoint *ep, NvcAssoc *assoc, NvcControl *control);
void tp_free_stream_buffers(TransportEndpoint *ep, NvcAssoc *assoc);
// 0 when `fd` is ready within the time (both 0: at once), else -1. Modes:
// 1 read, 2 write, 3 all, 4 read and error, 5 write and error.
int tp_wait_fd(int fd, int seconds, int milliseconds, int mode);
int tp_set_nonblocking(TransportEndpoint *ep, int fd, NvcControl *control);
int tp_restore_blocking(TransportEndpoint *ep, int fd, NvcControl *control);
NvcControl *tp_set_error(NvcControl *control, int code, int os_error);
// A new peer address record of `kind` with a copy of `text`: 0, or -1
// with -406.
int tp_peer_address_new(int kind, const char *text, TpPeerAddress **out, NvcControl *control);

// How a stream transport writes: its descriptor and call, the error of a
// failed write, and whether that error resets the descriptor first.
struct TpWriter {
  int fd;
  ssize_t (*write)(int fd, const void *data, size_t n);
  int error;
  bool reset_on_error;
};
// Writes the descriptor's `size` bytes whole once the transport made the
// descriptor ready (`ready` 0); then registers it back as the send
// buffer. A send that cannot go out stays the association's send buffer,
// still describing what remains: -1 with `nvccode` 6 or the error.
int tp_send_whole(TransportEndpoint *ep, rscbufctl *buffer, int ready, const TpWriter *writer,
                  NvcControl *control);
// Receives through `read_into` into *slot, taking the association's
// receive buffer for an empty slot and giving it back on failure.
int tp_receive_into(TransportEndpoint *ep, rscbufctl **slot, int error, NvcControl *control,
                    int (*read_into)(TransportEndpoint *ep, rscbufctl *buffer,
                                     NvcControl *control));
int tp_check_local_host(const char *address, NvcControl *control);
int cli_is_digits(const char *text);

#endif

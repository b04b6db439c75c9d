// The socket transport ("soctcp", protocol 1): an association over a TCP
// connection, with one-byte out-of-band interrupts.
#ifndef VORLA_SQLCLIENT_ASSOC_TP_SOCKET_H
#define VORLA_SQLCLIENT_ASSOC_TP_SOCKET_H

#include <netinet/in.h>

#include <cstdint>

#include "sqlclient/assoc/driver.h"

enum {
  TP_ESOCKET = -25574,
  TP_EBIND = -25572,
  TP_EACCEPT = -25573,
  TP_ECONNECT = -908,
  TP_ENOURGENT = -25579,
  TP_EHOST = -930,
  TP_ESERVICE = -931,
  TP_DEFAULT_BUFFER = 4096,
  TP_CONNECT_WAIT_MS = 20000,  // a connect in progress waits at least this
};

// Option flags an endpoint's socket got.
enum { TP_OPT_KEEPALIVE = 0x04, TP_OPT_LINGER = 0x08, TP_OPT_NODELAY = 0x10 };

struct TpSocketPrivate {
  int32_t fd;
  int32_t unused[2];
  int32_t accept_options;  // set_socket_options flags of accepted sockets
};

extern const TransportOps tp_socket_ops;

// Hand-offs: the 16-byte private record into and out of a packing
// buffer (NvcPack); failure {-1, errno}.
int tp_socket_export(TransportEndpoint *ep, void *pack, NvcControl *control);
int tp_socket_import(TransportEndpoint *ep, void *pack, NvcControl *control);
// The user owning the TCP socket bound to `address` on this host, from
// the kernel's table of TCP sockets; -1 when not found.
long tp_socket_owner_uid(const sockaddr_in *address);
// The user owning the peer's socket of an accepted loop-back connection,
// or -1 when unknown (another transport, another host).
long tp_socket_peer_uid(const TransportEndpoint *ep);

// The slots, by name.
int tp_socket_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control);
int tp_socket_listen(TransportEndpoint *ep, const TpConnectRequest *request, int mode,
                     NvcControl *control);
int tp_socket_accept(TransportEndpoint *ep, NvcAssoc *assoc, const TpConnectRequest *request,
                     NvcControl *control);
int tp_socket_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
int tp_socket_recv(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
int tp_socket_send_urgent(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
int tp_socket_recv_urgent(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
int tp_socket_close(TransportEndpoint *ep, int flags, NvcControl *control);
int tp_socket_parse_address(const char *text, void *area, NvcControl *control,
                            TransportEndpoint *ep);
int tp_socket_format_address(const TpSockAddress *peer, TpPeerAddress **out, TransportEndpoint *ep,
                             NvcControl *control);
void tp_socket_to_sockaddr(const TpSockAddress *parsed, sockaddr_in *out);
void tp_socket_from_sockaddr(const sockaddr_in *in, TpSockAddress *parsed);
int tp_socket_set_options(TransportEndpoint *ep, int fd, int flags);
int tp_socket_arm_urgent(NvcAssoc *assoc, TransportEndpoint *ep);
void tp_peer_address_free(TpPeerAddress **peer);

#endif

// TCP over IPv4 as the system offers it: resolving a host, connecting
// without blocking, listening, accepting, and moving bytes. Descriptors
// are plain file descriptors, closed on exec; addresses are in host order.
#ifndef VORLA_PLATFORM_SOCKETS_H
#define VORLA_PLATFORM_SOCKETS_H

#include <cstddef>
#include <cstdint>

enum PlatformConnect {
  PLATFORM_CONNECTED = 0,
  PLATFORM_CONNECT_PENDING = 1,  // under way: ask again once writable
  PLATFORM_CONNECT_FAILED = 2,
};

// What platform_receive gives besides a count: the peer closed (0), or
// nothing yet on a socket that does not block.
enum { PLATFORM_RECEIVE_LATER = -2 };

// What platform_wait waits for (bits).
enum PlatformWaitFor { PLATFORM_READABLE = 1, PLATFORM_WRITABLE = 2 };

// A new stream socket that may take a port in TIME_WAIT; -1 on failure.
int platform_socket_open();
// Closes the descriptor (nothing for one below 0).
void platform_socket_close(int fd);
// False when the descriptor cannot be made non-blocking.
bool platform_set_nonblocking(int fd);
// The host's first IPv4 address; false when it does not resolve.
bool platform_resolve_ipv4(const char *host, uint32_t *address);
// The TCP port of a service name in the system's table, 0 when unknown.
uint16_t platform_service_port(const char *name);
// Starts or continues connecting the socket: a PlatformConnect.
int platform_connect(int fd, uint32_t address, uint16_t port);
// A non-blocking socket listening at `port` on every local address, or -1.
int platform_listen(uint16_t port, int backlog);
// The port the socket is bound to, 0 when it cannot be read.
uint16_t platform_local_port(int fd);
// Accepts a pending connection: its non-blocking descriptor, or -1 (at
// once when none is pending). The peer's address, and its host name into
// `name` when it has one (else an empty text).
int platform_accept(int listening, uint32_t *address, char *name, size_t name_size);
// Sends all `n` bytes, waiting up to `wait_ms` each time the socket is
// full; false when the peer is gone or the wait ran out.
bool platform_send_all(int fd, const void *data, size_t n, int wait_ms);
// Receives up to `n` bytes: their count, 0 when the peer closed, -1 on an
// error, PLATFORM_RECEIVE_LATER when nothing is there yet.
long platform_receive(int fd, void *data, size_t n);
// Waits up to `ms` for the socket to be ready for `events` (PlatformWaitFor
// bits): above 0 ready, 0 not yet (or a signal came), -1 an error.
int platform_wait(int fd, int events, int ms);

#endif

/*
 * Wraps the system's IPv4 TCP calls so that callers see host-order addresses and ports and a few
 * result codes. A client opens a socket, may make it non-blocking, and while platform_connect
 * reports pending it waits for writability and calls it again. A server goes from platform_listen
 * through a wait for readability to platform_accept. Both ends then send and receive on
 * descriptors that the caller owns and closes.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in address_of(uint32_t address, uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(port);
  return addr;
}

// EINTR counts too, so a receive cut short by a signal reads as nothing yet and not as an error.
bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

int platform_socket_open() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void platform_socket_close(int fd) {
  if (fd >= 0) close(fd);
}

bool platform_set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
}

bool platform_resolve_ipv4(const char *host, uint32_t *address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (host == nullptr || getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
    return false;
  *address = ntohl(reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

uint16_t platform_service_port(const char *name) {
  if (name == nullptr || name[0] == '\0') return 0;
  const servent *entry = getservbyname(name, "tcp");
  // s_port is an int holding the port in network order, so it is narrowed to 16 bits before the
  // swap.
  return entry != nullptr ? ntohs(static_cast<uint16_t>(entry->s_port)) : 0;
}

int platform_connect(int fd, uint32_t address, uint16_t port) {
  const sockaddr_in addr = address_of(address, port);
  int r;
  do {
    r = connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
  } while (r != 0 && (errno == EAGAIN || errno == EINTR));
  // A repeated call on a socket that has finished connecting in the meantime fails with EISCONN,
  // which means success here.
  if (r == 0 || errno == EISCONN) return PLATFORM_CONNECTED;
  // After EINTR the retry can find the attempt still running and get EALREADY, which is pending
  // just like EINPROGRESS.
  if (errno == EINPROGRESS || errno == EALREADY) return PLATFORM_CONNECT_PENDING;
  return PLATFORM_CONNECT_FAILED;
}

int platform_listen(uint16_t port, int backlog) {
  const int fd = platform_socket_open();
  if (fd < 0) return -1;
  const sockaddr_in addr = address_of(INADDR_ANY, port);
  if (!platform_set_nonblocking(fd) ||
      bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
      listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t platform_local_port(int fd) {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0) return 0;
  return ntohs(addr.sin_port);
}

int platform_accept(int listening, uint32_t *address, char *name, size_t name_size) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  const int fd = accept4(listening, reinterpret_cast<sockaddr *>(&peer), &length,
                         SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  *address = ntohl(peer.sin_addr.s_addr);
  // NI_NAMEREQD makes a peer without a host name an error, so the name is emptied and not filled
  // with a numeric address. A name_size of 0 skips the lookup and allows a null name.
  if (name_size > 0 && getnameinfo(reinterpret_cast<const sockaddr *>(&peer), length, name,
                                   static_cast<socklen_t>(name_size), nullptr, 0, NI_NAMEREQD) != 0)
    name[0] = '\0';
  return fd;
}

bool platform_send_all(int fd, const void *data, size_t n, int wait_ms) {
  const char *next = static_cast<const char *>(data);
  while (n > 0) {
    // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE could end the
    // program.
    const ssize_t sent = send(fd, next, n, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (platform_wait(fd, PLATFORM_WRITABLE, wait_ms) <= 0) return false;
      continue;
    }
    if (sent <= 0) return false;
    next += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}

long platform_receive(int fd, void *data, size_t n) {
  const ssize_t got = recv(fd, data, n, 0);
  if (got < 0) return would_block() ? PLATFORM_RECEIVE_LATER : -1;
  return static_cast<long>(got);
}

int platform_wait(int fd, int events, int ms) {
  pollfd p{fd,
           static_cast<short>(((events & PLATFORM_READABLE) ? POLLIN : 0) |
                              ((events & PLATFORM_WRITABLE) ? POLLOUT : 0)),
           0};
  // poll reports errors and hang-ups whatever was asked for, so ready can also mean that the next
  // call will fail.
  const int ready = poll(&p, 1, ms);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  return ready;
}

// Who is at the other end of an accepted loop-back connection: the
// kernel's table of TCP sockets names the user owning the peer's socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/tp_socket.h"

long tp_socket_owner_uid(const sockaddr_in *address) {
  FILE *table = std::fopen("/proc/net/tcp", "r");
  if (table == nullptr) return -1;
  // The table prints the address as the word in memory, in hexadecimal.
  char want[32];
  std::snprintf(want, sizeof want, "%08X:%04X", address->sin_addr.s_addr, ntohs(address->sin_port));
  char line[512];
  long uid = -1;
  while (uid < 0 && std::fgets(line, sizeof line, table) != nullptr) {
    char local[64];
    long owner = -1;
    if (std::sscanf(line, "%*d: %63s %*s %*s %*s %*s %*s %ld", local, &owner) == 2 &&
        std::strcmp(local, want) == 0)
      uid = owner;
  }
  std::fclose(table);
  return uid;
}

long tp_socket_peer_uid(const TransportEndpoint *ep) {
  const auto *priv = static_cast<const TpSocketPrivate *>(ep->priv);
  if (ep->protocol != 1 || priv == nullptr || priv->fd <= 0) return -1;
  sockaddr_in peer = {};
  socklen_t len = sizeof peer;
  if (getpeername(priv->fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0 ||
      peer.sin_family != AF_INET || (ntohl(peer.sin_addr.s_addr) >> 24) != 127)
    return -1;
  return tp_socket_owner_uid(&peer);
}

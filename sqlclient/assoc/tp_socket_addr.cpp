// Address texts of the socket transport: host|service|protocol.
#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/oslib_auth.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/assoc/tp_socket.h"

namespace {

// Turns host|service|protocol texts into a four-byte address and a port, and a peer's address back
// into such a text. Parsing cuts a bounded copy at its bars, then resolves the service and after
// it the host, each as a number or by lookup. Formatting tries fixed names, this host's name and a
// reverse lookup before it falls back to hexadecimal. Address and port stay in network byte order
// throughout, so the sockaddr conversions copy them without swapping.
enum { ADDRESS_TEXT = 512 };

// An empty text gives false, so it goes to the name lookup and not to inet_addr.
bool digits_and_dots(const char *text) {
  for (const char *p = text; *p != '\0'; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return false;
  }
  return text[0] != '\0';
}

int parse_service(const char *service, TpSockAddress *parsed, NvcControl *control) {
  // Port 0 leaves the choice to the system when the address is bound.
  if (service[0] == '\0') {
    parsed->port = 0;
  } else if (cli_is_digits(service)) {
    parsed->port = htons(static_cast<uint16_t>(std::atoi(service)));
  } else {
    ServiceRecord record = {};
    if (service_by_name_into(service, "tcp", &record) != 0) {
      tp_set_error(control, TP_ESERVICE, errno);
      nvc_set_text(control, service);
      return -1;
    }
    parsed->port = static_cast<uint16_t>(record.port);
  }
  return 0;
}

int parse_host(const char *host, TpSockAddress *parsed, NvcControl *control,
               const TransportEndpoint *ep) {
  // A listener takes "*" as address 0, every local interface, and ignores what follows; otherwise
  // the star is skipped, so "*db1" is looked up as "db1".
  if (host[0] == '*') {
    if (ep != nullptr && (ep->flags & TP_LISTENING) != 0) {
      parsed->addr = 0;
      return 0;
    }
    ++host;
  }
  if (digits_and_dots(host)) {
    parsed->addr = inet_addr(host);
    return 0;
  }
  HostRecord record = {};
  // Other lengths are refused because exactly four bytes are copied into the address below.
  if (host_by_name_into(host, &record) != 0 || record.length != 4) {
    tp_set_error(control, TP_EHOST, errno);
    nvc_set_text(control, host);
    return -1;
  }
  std::memcpy(&parsed->addr, record.address, 4);
  return 0;
}

// The peer's host part: localhost, WILDCARD, this host, a looked-up name,
// or the address in hexadecimal (kind 2).
int peer_host(const TpSockAddress *peer, const TransportEndpoint *ep, char *out, int size) {
  const char *fixed = peer->addr == htonl(INADDR_LOOPBACK) ? "localhost"
                      : peer->addr == 0                    ? "WILDCARD"
                                                           : nullptr;
  if (fixed != nullptr) {
    std::snprintf(out, static_cast<size_t>(size), "%s", fixed);
    return 8;
  }
  // Both must match: the address the listener is bound to and the one it was configured with.
  if (peer->addr == ep->local.addr && peer->addr == ep->parsed.addr) {
    char local[257];
    if (gethostname(local, sizeof local) == 0) {
      // gethostname may leave a cut-off name without its ending zero.
      local[sizeof local - 1] = '\0';
      std::snprintf(out, static_cast<size_t>(size), "%s", local);
      return 8;
    }
  }
  HostRecord record = {};
  if (host_by_addr_into(&peer->addr, 4, AF_INET, &record) == 0) {
    std::snprintf(out, static_cast<size_t>(size), "%s", record.name);
    return 8;
  }
  std::snprintf(out, static_cast<size_t>(size), "%x", ntohl(peer->addr));
  return 2;
}

}  // namespace

int tp_socket_parse_address(const char *text, void *area, NvcControl *control,
                            TransportEndpoint *ep) {
  auto *parsed = static_cast<TpSockAddress *>(area);
  // 1.
  const char *first = text != nullptr ? std::strchr(text, '|') : nullptr;
  // Two bars are required, so the cuts below find one each; a null text fails here too.
  if (first == nullptr || std::strchr(first + 1, '|') == nullptr) {
    tp_set_error(control, TP_EBADADDR, 0);
    return -1;
  }
  // 2.
  char copy[ADDRESS_TEXT];
  if (std::strlen(text) >= sizeof copy) {
    tp_set_error(control, TP_EBADADDR, 0);
    return -1;
  }
  // The last bar drops the protocol and the first splits the rest: "db1|1433|tcp" gives host "db1"
  // and service "1433".
  std::strcpy(copy, text);
  *std::strrchr(copy, '|') = '\0';
  char *bar = std::strchr(copy, '|');
  *bar = '\0';
  // 3. and 4.
  if (parse_service(bar + 1, parsed, control) != 0) return -1;
  // The port is already stored by now, so a failed host leaves the area half filled.
  return parse_host(copy, parsed, control, ep);
}

int tp_socket_format_address(const TpSockAddress *peer, TpPeerAddress **out, TransportEndpoint *ep,
                             NvcControl *control) {
  char host[300];
  int kind = peer_host(peer, ep, host, sizeof host);
  char text[400];
  std::snprintf(text, sizeof text, "%s|%u|%s", host, ntohs(peer->port), ep->name);
  return tp_peer_address_new(kind, text, out, control);
}

void tp_peer_address_free(TpPeerAddress **peer) {
  if (*peer == nullptr) return;
  // The text hangs off the record, so it has to go first.
  mem_free_and_null(&(*peer)->text);
  mem_free_and_null(peer);
}

void tp_socket_to_sockaddr(const TpSockAddress *parsed, sockaddr_in *out) {
  // Clears the padding bytes too, which the assignments below do not reach.
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = parsed->port;
  out->sin_addr.s_addr = parsed->addr;
}

void tp_socket_from_sockaddr(const sockaddr_in *in, TpSockAddress *parsed) {
  parsed->addr = in->sin_addr.s_addr;
  parsed->port = in->sin_port;
}

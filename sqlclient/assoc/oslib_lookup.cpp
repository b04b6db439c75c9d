// Host and service lookups. A lookup by name that meets a transient
// name-service failure is tried again; a name that is not known is final
// at once, so an unknown name never holds the process for seconds.
#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/oslib_auth.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_wait.h"

namespace {

enum { ATTEMPTS = 31, FIRST_PAUSE = 17, LAST_PAUSE = 30 };

// The resolver says "try again" through h_errno; the service files
// through errno.
bool transient(bool host) { return host ? h_errno == TRY_AGAIN : errno == EAGAIN; }

// Calls `lookup` until it succeeds, fails for good, or runs out of
// attempts or the wait's deadline passes; pauses a second after each of
// the failed attempts 17 to 30.
template <typename Result, typename Lookup>
Result *with_retries(bool host, Lookup lookup) {
  for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
    errno = 0;
    h_errno = 0;
    Result *result = lookup();
    if (result != nullptr) return result;
    if (!transient(host) || cli_wait_expired() || cli_wait_stopped()) return nullptr;
    if (attempt >= FIRST_PAUSE && attempt <= LAST_PAUSE) cli_sleep(1);
  }
  return nullptr;
}

void fill_address(const hostent *h, HostRecord *rec) {
  rec->addrtype = h->h_addrtype;
  int length = h->h_length < static_cast<int>(sizeof rec->address)
                   ? h->h_length
                   : static_cast<int>(sizeof rec->address);
  rec->length = length;
  std::memcpy(rec->address, h->h_addr_list[0], static_cast<size_t>(length));
}

}  // namespace

int host_by_name(HostRecord *rec) {
  const hostent *h = with_retries<hostent>(true, [rec] { return do_gethostbyname(rec->name); });
  if (h == nullptr || h->h_addr_list[0] == nullptr) return -1;
  fill_address(h, rec);
  return 0;
}

int host_by_name_into(const char *name, HostRecord *rec) {
  const hostent *h = with_retries<hostent>(true, [name] { return do_gethostbyname(name); });
  if (h == nullptr || h->h_addr_list[0] == nullptr) return -1;
  std::snprintf(rec->name, sizeof rec->name, "%s", h->h_name);
  fill_address(h, rec);
  return 0;
}

int host_by_addr(HostRecord *rec) {
  const hostent *h = do_gethostbyaddr(rec->address, rec->length, rec->addrtype);
  if (h == nullptr) return -1;
  std::snprintf(rec->name, sizeof rec->name, "%s", h->h_name);
  return 0;
}

int host_by_addr_into(const void *addr, int len, int type, HostRecord *rec) {
  if (len < 0 || len > static_cast<int>(sizeof rec->address)) return -1;
  const hostent *h = do_gethostbyaddr(addr, len, type);
  if (h == nullptr) return -1;
  std::snprintf(rec->name, sizeof rec->name, "%s", h->h_name);
  std::memcpy(rec->address, addr, static_cast<size_t>(len));
  rec->length = len;
  rec->addrtype = type;
  return 0;
}

int service_by_name(ServiceRecord *rec) {
  const servent *s =
      with_retries<servent>(false, [rec] { return do_getservbyname(rec->name, rec->protocol); });
  if (s == nullptr) return -1;
  rec->port = s->s_port;
  return 0;
}

int service_by_name_into(const char *name, const char *protocol, ServiceRecord *rec) {
  const servent *s = with_retries<servent>(false, [=] { return do_getservbyname(name, protocol); });
  if (s == nullptr) return -1;
  rec->port = s->s_port;
  std::snprintf(rec->name, sizeof rec->name, "%s", s->s_name);
  std::snprintf(rec->protocol, sizeof rec->protocol, "%s", s->s_proto);
  return 0;
}

void service_clear(ServiceRecord *rec) { rec->port = 0; }

void service_clear_errno(ServiceRecord *rec) {
  rec->port = 0;
  errno = 0;
}

// URL paths: which scheme a path begins with, and an FTP or HTTP URL taken
// apart into the stream's network information.
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "platform/sockets.h"

int url_paths_enabled = 1;

namespace {

// Scheme numbers are offsets from MSG_URL_PLAIN_CHARS in the message table, so they must follow
// the order of the scheme messages.
enum { SCHEME_FTP = 6, SCHEME_HTTP = 9, SCHEME_COUNT = 9 };
enum { FTP_PREFIX = 6, HTTP_PREFIX = 7 };
constexpr int URL_TEXT_SIZE = 256;

// The number after a port colon, as the 16 bits a port holds.
uint16_t port_number(const char *text) {
  // Reading stops at the first non-digit, and text without a number gives 0, which parse_url takes
  // as no port given.
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 10));
}

bool copy_string(char **field, const char *text) {
  return mem_dup_block(text, reinterpret_cast<void **>(field), std::strlen(text) + 1) != 0;
}

// A path a request line can carry: control bytes and blanks would end the
// line or split it into headers of the path's own choosing.
bool path_is_clean(const char *path) {
  // Bytes are read unsigned so that those from 0x80 up pass; as negative chars they would fall
  // below 0x21.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; p++)
    if (*p < 0x21 || *p == 0x7F) return false;
  return true;
}

// Splits "[user[:password]@]host[:port]" (cut in place) into the record.
bool parse_authority(char *text, NetInfo *net) {
  char *host = text;
  char *user = nullptr;
  // Scanning from the end meets the port colon before the "@" and stops there, so colons in a
  // password are not taken for ports: bob:pw@host:8080 gives port 8080, host "host" and user text
  // bob:pw.
  for (char *p = text + std::strlen(text); p-- > text;) {
    if (*p == ':') {
      net->port = port_number(p + 1);
      *p = '\0';
    } else if (*p == '@') {
      *p = '\0';
      host = p + 1;
      user = text;
      break;
    }
  }
  if (!copy_string(&net->host, host)) return false;
  if (user == nullptr) return true;
  // The first colon ends the user name, so a password may contain further colons.
  char *colon = std::strchr(user, ':');
  if (colon != nullptr) {
    *colon = '\0';
    if (!copy_string(&net->password, colon + 1)) return false;
  }
  return copy_string(&net->user, user);
}

}  // namespace

int url_scheme_index(const LenString *path) {
  if (!url_paths_enabled) return 0;
  const LenString *plain = msg_lookup(MSG_URL_PLAIN_CHARS);
  for (int i = 1; i <= plain[0]; i++)
    if (pstr_find_char(path, plain[i]) != nullptr) return 0;
  for (int i = 1; i <= SCHEME_COUNT; i++) {
    const LenString *scheme = msg_lookup(MSG_URL_PLAIN_CHARS + i);
    // An empty scheme message would match every path, and a path must go on after its scheme to
    // count.
    if (scheme[0] > 0 && scheme[0] < path[0] && pstr_compare_nocase_n(path, scheme, scheme[0]) == 0)
      return i;
  }
  return 0;
}

uint16_t service_port(int kind, StreamRecord *s) {
  const char *name = nullptr;
  int fallback = 0;
  char text[PSTR_MAX_LEN + 2];
  if (kind == STREAM_KIND_HTTP || kind == STREAM_KIND_FTP) {
    const bool http = kind == STREAM_KIND_HTTP;
    fallback = std::atoi(msg_cstr(http ? MSG_HTTP_DEFAULT_PORT : MSG_FTP_DEFAULT_PORT));
    name = msg_copy_cstr(http ? MSG_HTTP_SERVICE : MSG_FTP_SERVICE, text);
  } else if (s->net != nullptr) {
    name = s->net->service;
  }
  if (name == nullptr || name[0] == '\0') return 0;
  const uint16_t port = platform_service_port(name);
  // The fallback applies only to the URL kinds; for others it is still 0, so an unknown service
  // gives 0.
  return port != 0 ? port : static_cast<uint16_t>(fallback);
}

int parse_url(StreamRecord *s) {
  if (s->net != nullptr) return 1;
  if (s->full_path == nullptr) return 0;
  const int scheme = url_scheme_index(s->full_path);
  if (scheme != SCHEME_FTP && scheme != SCHEME_HTTP) return 0;
  const int prefix = scheme == SCHEME_FTP ? FTP_PREFIX : HTTP_PREFIX;
  const int rest = s->full_path[0] - prefix;
  // A negative length would become a huge size_t in the memcpy below.
  if (rest < 0) return 0;
  char text[URL_TEXT_SIZE];
  const int n = rest < URL_TEXT_SIZE - 1 ? rest : URL_TEXT_SIZE - 1;
  std::memcpy(text, s->full_path + 1 + prefix, static_cast<size_t>(n));
  text[n] = '\0';
  char *slash = std::strchr(text, '/');
  if (slash == nullptr || !path_is_clean(slash)) return 0;
  auto *net = static_cast<NetInfo *>(mem_alloc_zero(sizeof(NetInfo)));
  if (net == nullptr) return 0;
  // The path is copied with its leading slash before the cut below leaves only the authority in
  // `text`.
  bool ok = copy_string(&net->remote_path, slash);
  *slash = '\0';
  ok = ok && parse_authority(text, net);
  // The record is attached even after a failed copy, so that stream_free_netinfo receives it with
  // whatever fields were filled.
  s->net = net;
  if (!ok) {
    stream_free_netinfo(&s->net);
    return 0;
  }
  s->kind = static_cast<int16_t>(scheme == SCHEME_FTP ? STREAM_KIND_FTP : STREAM_KIND_HTTP);
  if (net->port == 0) net->port = service_port(s->kind, s);
  return 1;
}

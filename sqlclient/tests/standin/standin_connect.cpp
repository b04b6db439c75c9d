// The stand-in's side of the connection exchange: the request in, the
// user admitted or refused, the reply out.
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/tests/standin/standin.h"
#include "sqlclient/tests/standin/standin_reply.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first packet's header (binary, or after "sq" in base-64; none
// before a plain text request), then the packet.
int read_request(int fd, Bytes *packet, SlHeader *h) {
  uint8_t head[SL_TEXT_PREFIX];
  uint32_t have = SL_HEADER_SIZE;
  uint32_t skip = 0;
  if (standin_read(fd, head, SL_HEADER_SIZE) != 0) return -1;
  int code = sl_first_header(head, have, h, &skip);
  if (code == 1) {
    if (standin_read(fd, head + have, SL_TEXT_PREFIX - SL_HEADER_SIZE) != 0) return -1;
    have = SL_TEXT_PREFIX;
    code = sl_first_header(head, have, h, &skip);
  }
  if (code != 0) return -1;
  packet->assign(head + skip, head + have);
  if (skip == 0) {
    // A plain text request runs to its NUL.
    while (packet->back() != 0 && packet->size() < SL_PACKET_MAX) {
      uint8_t byte = 0;
      if (standin_read(fd, &byte, 1) != 0) return -1;
      packet->push_back(byte);
    }
    return packet->back() == 0 ? 0 : -1;
  }
  size_t want = static_cast<size_t>(h->length - SL_HEADER_SIZE);
  if (packet->size() > want) return -1;
  size_t at = packet->size();
  packet->resize(want);
  return standin_read(fd, packet->data() + at, static_cast<int>(want - at));
}

std::string own_name() {
  const passwd *entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "";
}

// 0 admitted, -951 unknown user, -952 wrong or missing password.
int admit(const PfMessage &m, long peer_uid, const StandinOptions *o) {
  std::string user = m.params.user != nullptr ? m.params.user : "";
  const char *password = m.params.password;
  for (int i = 0; i < o->user_count; ++i) {
    if (user == o->users[i].name)
      return password != nullptr && std::strcmp(password, o->users[i].password) == 0 ? 0 : -952;
  }
  if (user != own_name()) return -951;
  // Its own user needs no password, but only from its own user's process.
  if (password == nullptr && peer_uid == static_cast<long>(getuid())) return 0;
  return -952;
}

// The client's database locale; without one its client locale, which
// the client then takes for the database's too.
std::string database_locale(const PfEnv &env) {
  std::string found;
  for (const char *name : {"CLIENT_LOCALE", "DB_LOCALE"}) {
    for (int i = 0; i < env.count; ++i) {
      if (env.names[i] != nullptr && env.values[i] != nullptr &&
          std::strcmp(env.names[i], name) == 0)
        found = env.values[i];
    }
  }
  return found;
}

Bytes reply_body(int sqlcode, int version, int mode, int *kind, const StandinOptions *o) {
  uint8_t packet[PF_PACKET_SIZE];
  int n = standin_reply_packet(sqlcode, version, mode, packet, kind);
  Bytes whole(packet, packet + (n > 0 ? n : 0));
  if (o->unknown_tag && version >= PF_VERSION) {
    // Before the status section (16 bytes) and the end mark.
    const Bytes tag = {0, 'z', 0, 2, 0xAB, 0xCD};
    whole.insert(whole.end() - 18, tag.begin(), tag.end());
  }
  return whole;
}

}  // namespace

int standin_answer(const uint8_t *packet, int len, long peer_uid, int index, bool mux,
                   const StandinOptions *o, std::vector<uint8_t> *reply, std::string *locale) {
  PfMessage m = {};
  int sqlcode = pf_request_decode(packet, len, &m) == 0 ? admit(m, peer_uid, o) : -408;
  *locale = database_locale(m.env);
  int mode = m.options.mode;
  pf_message_free(&m);
  int version = o->old_peer ? 0 : STANDIN_VERSION;
  int kind = 0;
  Bytes body = reply_body(sqlcode, version, mode, &kind, o);
  SlReply r = {
      version, index, mux ? 1 : 0, sqlcode != 0 ? 1 : 0, kind, 4096, static_cast<int>(body.size())};
  uint8_t prefix[SL_HEADER_SIZE];
  reply->assign(prefix, prefix + sl_reply_prefix(&r, prefix));
  if (o->long_header && version >= PF_VERSION) {
    (*reply)[0] = 3000 >> 8;
    (*reply)[1] = 3000 & 0xFF;
  }
  reply->insert(reply->end(), body.begin(), body.end());
  return sqlcode;
}

void standin_serve(int in, int out, long peer_uid, const StandinOptions *o) {
  Bytes packet;
  SlHeader h = {};
  if (read_request(in, &packet, &h) != 0) return;
  // Sub-connections are relayed on a socket only.
  bool mux = o->multiplex && !o->old_peer && (h.flags & 0x80) != 0 && in == out;
  Bytes reply;
  std::string locale;
  int sqlcode = standin_answer(packet.data(), static_cast<int>(packet.size()), peer_uid, 0, mux, o,
                               &reply, &locale);
  if (o->cut) reply.resize(reply.size() / 2);
  if (standin_write(out, reply.data(), static_cast<int>(reply.size()), o->split) != 0) return;
  if (sqlcode != 0 || o->cut || o->long_header) return;
  if (mux)
    standin_relay(in, peer_uid, o, locale);
  else if (o->echo)
    standin_echo(in, out);
  else
    standin_session(in, out, o, locale);
}

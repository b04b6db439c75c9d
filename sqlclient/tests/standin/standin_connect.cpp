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

void standin_session(int in, int out, bool mux, const StandinOptions *options);

namespace {

using Bytes = std::vector<uint8_t>;

struct Request {
  int version = 0;
  bool multiplex = false;
  std::string user;
  std::string password;
  bool has_password = false;
};

// The header, in binary or after "sq" in base-64, then the packet.
int read_request(int fd, Bytes *packet, Request *r) {
  uint8_t head[SL_TEXT_PREFIX];
  if (standin_read(fd, head, SL_HEADER_SIZE) != 0) return -1;
  uint8_t header[SL_HEADER_SIZE];
  std::memcpy(header, head, sizeof header);
  if (head[0] == 's' && head[1] == 'q') {
    if (standin_read(fd, head + SL_HEADER_SIZE, 4) != 0) return -1;
    cli_base64_decode(reinterpret_cast<char *>(head + 2), 8, header);
  }
  int length = header[0] << 8 | header[1];
  if (header[2] != SL_CONNECT || length <= SL_HEADER_SIZE || length > SL_PACKET_MAX) return -1;
  r->version = header[3] & 0x7F;
  r->multiplex = (header[3] & 0x80) != 0;
  packet->resize(static_cast<size_t>(length - SL_HEADER_SIZE));
  return standin_read(fd, packet->data(), static_cast<int>(packet->size()));
}

void parse_binary(const Bytes &packet, Request *r) {
  PfMessage m = {};
  if (pf_binary_decode(packet.data(), static_cast<int>(packet.size()), &m) == 0) {
    r->user = m.params.user != nullptr ? m.params.user : "";
    r->has_password = m.params.password != nullptr;
    r->password = r->has_password ? m.params.password : "";
  }
  pf_message_free(&m);
}

// "dazizar user [-ppassword] version option -fIEEEI name=value... :tail"
void parse_text(const Bytes &packet, Request *r) {
  std::string text(packet.begin(), packet.end());
  text = text.c_str();
  std::vector<std::string> words;
  size_t at = 0;
  for (size_t blank; (blank = text.find(' ', at)) != std::string::npos; at = blank + 1)
    words.push_back(text.substr(at, blank - at));
  words.push_back(text.substr(at));
  if (words.size() < 3) return;
  r->user = words[1];
  r->has_password = words[2].compare(0, 2, "-p") == 0;
  if (r->has_password) r->password = words[2].substr(2);
}

std::string own_name() {
  const passwd *entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "";
}

// 0 admitted, -951 unknown user, -952 wrong or missing password.
int admit(const Request &r, long peer_uid, const StandinOptions *o) {
  for (int i = 0; i < o->user_count; ++i) {
    if (r.user == o->users[i].name)
      return r.has_password && r.password == o->users[i].password ? 0 : -952;
  }
  if (r.user != own_name()) return -951;
  // Its own user needs no password, but only from its own user's process.
  if (!r.has_password && peer_uid == static_cast<long>(getuid())) return 0;
  return -952;
}

Bytes reply_packet(int sqlcode, const StandinOptions *o) {
  uint8_t packet[PF_PACKET_SIZE];
  int n = standin_reply_packet(sqlcode, packet);
  Bytes whole(packet, packet + n);
  if (o->unknown_tag) {
    // Before the status section (16 bytes) and the end mark.
    const Bytes tag = {0, 'z', 0, 2, 0xAB, 0xCD};
    whole.insert(whole.end() - 18, tag.begin(), tag.end());
  }
  return whole;
}

// An old peer's answer: a prefix and SQLI messages.
Bytes old_reply(int sqlcode) {
  if (sqlcode != 0)
    return {0,
            13,
            static_cast<uint8_t>(sqlcode >> 8 & 0xFF),
            static_cast<uint8_t>(sqlcode & 0xFF),
            0,
            0,
            0,
            0,
            0,
            1,
            0,
            0,
            0,
            12};
  return {0, 15, 0, 15, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12};
}

}  // namespace

void standin_serve(int in, int out, long peer_uid, const StandinOptions *o) {
  Bytes packet;
  Request r;
  if (read_request(in, &packet, &r) != 0) return;
  if (packet.size() >= 2 && packet[0] == 0 && packet[1] == 'd')
    parse_binary(packet, &r);
  else
    parse_text(packet, &r);
  int sqlcode = admit(r, peer_uid, o);
  bool mux = o->multiplex && r.multiplex;
  Bytes reply;
  if (o->old_peer) {
    reply = old_reply(sqlcode);
  } else {
    Bytes body = reply_packet(sqlcode, o);
    int length = o->long_header ? 3000 : static_cast<int>(body.size()) + SL_HEADER_SIZE;
    int flags = STANDIN_VERSION | (o->multiplex ? 0x80 : 0);
    reply = {static_cast<uint8_t>(length >> 8),
             static_cast<uint8_t>(length),
             static_cast<uint8_t>(sqlcode != 0 ? SL_REFUSED_TYPE : SL_ACCEPTED),
             static_cast<uint8_t>(flags),
             0x10,
             0x00};
    reply.insert(reply.end(), body.begin(), body.end());
    if (o->cut) reply.resize(reply.size() / 2);
  }
  if (standin_write(out, reply.data(), static_cast<int>(reply.size()), o->split) != 0) return;
  if (sqlcode == 0 && !o->cut && !o->long_header) standin_session(in, out, mux, o);
}

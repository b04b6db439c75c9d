// The stand-in's multiplexer: the packets of one connection go to one
// session process per sub-connection through a socket pair each, and
// what the sessions answer goes back in data packets with their index.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/tests/standin/standin.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Relay {
  int fd;
  long peer_uid;
  const StandinOptions *options;
  int sessions[SL_MUX_SLOTS];  // our end of each session's connection, -1 none
  Bytes input;                 // bytes of the connection not yet handled
  int last;                    // the index whose request came last
};

int start_session(Relay *r, int index, const std::string &locale) {
  int pair[2];
  // A loop-back connection, so that an interrupt can reach the session.
  if (standin_socket_pair(pair) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(r->fd);
    close(pair[0]);
    for (int fd : r->sessions) {
      if (fd >= 0) close(fd);
    }
    standin_session(pair[1], pair[1], r->options, locale);
    _exit(0);
  }
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    return -1;
  }
  r->sessions[index] = pair[0];
  return 0;
}

int write_packet(Relay *r, int type, int flags, const uint8_t *body, int n) {
  int length = n + SL_HEADER_SIZE;
  Bytes out = {static_cast<uint8_t>(length >> 8),
               static_cast<uint8_t>(length),
               static_cast<uint8_t>(type),
               static_cast<uint8_t>(flags),
               0,
               0};
  out.insert(out.end(), body, body + n);
  return standin_write(r->fd, out.data(), static_cast<int>(out.size()), r->options->split);
}

// A type-10 request: admitted on a free index, or refused with type 12.
int open_sub_connection(Relay *r, int index, const uint8_t *packet, int n) {
  Bytes reply;
  std::string locale;
  int sqlcode = standin_answer(packet, n, r->peer_uid, index, true, r->options, &reply, &locale);
  bool refused = sqlcode != 0 || r->options->solo || index == 0 || r->sessions[index] >= 0;
  if (refused) reply[2] = SL_SUB_REFUSED_TYPE;
  if (standin_write(r->fd, reply.data(), static_cast<int>(reply.size()), r->options->split) != 0)
    return -1;
  return refused ? 0 : start_session(r, index, locale);
}

// Handles the complete packets at the start of the input: 0, or -1 when
// the connection is to end.
int handle_input(Relay *r) {
  size_t at = 0;
  int result = 0;
  while (result == 0 && r->input.size() - at >= SL_HEADER_SIZE) {
    const uint8_t *h = r->input.data() + at;
    int length = h[0] << 8 | h[1];
    if (length <= SL_HEADER_SIZE) return -1;
    if (r->input.size() - at < static_cast<size_t>(length)) break;
    int index = h[3] & 0x7F;
    const uint8_t *body = h + SL_HEADER_SIZE;
    int n = length - SL_HEADER_SIZE;
    if (index >= SL_MUX_SLOTS) {
      result = -1;
    } else if (h[2] == SL_DATA) {
      if (r->sessions[index] >= 0) standin_write(r->sessions[index], body, n, false);
      r->last = index;
    } else if (h[2] == SL_SUB_CONNECT) {
      result = open_sub_connection(r, index, body, n);
    } else {
      result = -1;
    }
    at += static_cast<size_t>(length);
  }
  r->input.erase(r->input.begin(), r->input.begin() + static_cast<long>(at));
  return result;
}

// What a session wrote goes out in a data packet: 0, or -1 when the
// connection failed. A session that ended frees its index.
int forward(Relay *r, int index) {
  uint8_t data[4096];
  ssize_t n = read(r->sessions[index], data, sizeof data);
  if (n <= 0) {
    close(r->sessions[index]);
    r->sessions[index] = -1;
    return 0;
  }
  return write_packet(r, SL_DATA, index, data, static_cast<int>(n));
}

// The urgent byte of an interrupt goes to the session whose request came
// last: the one the client waits for.
void pass_interrupt(Relay *r) {
  uint8_t byte = 0;
  if (recv(r->fd, &byte, 1, MSG_OOB) != 1) return;
  int session = r->sessions[r->last];
  if (session >= 0) send(session, &byte, 1, MSG_OOB);
}

}  // namespace

void standin_relay(int fd, long peer_uid, const StandinOptions *o, const std::string &locale) {
  Relay *r = new Relay{fd, peer_uid, o, {}, {}, 0};
  for (int &session : r->sessions) session = -1;
  if (start_session(r, 0, locale) != 0) {
    delete r;
    return;
  }
  for (;;) {
    pollfd fds[SL_MUX_SLOTS + 1];
    int index_of[SL_MUX_SLOTS + 1];
    int count = 0;
    fds[count++] = {fd, POLLIN | POLLPRI, 0};
    for (int i = 0; i < SL_MUX_SLOTS; ++i) {
      if (r->sessions[i] < 0) continue;
      index_of[count] = i;
      fds[count++] = {r->sessions[i], POLLIN, 0};
    }
    if (poll(fds, static_cast<nfds_t>(count), 60000) <= 0) break;
    if ((fds[0].revents & ~POLLPRI) != 0) {
      uint8_t data[8192];
      ssize_t n = read(fd, data, sizeof data);
      if (n <= 0) break;
      r->input.insert(r->input.end(), data, data + n);
      if (handle_input(r) != 0) break;
    }
    if ((fds[0].revents & POLLPRI) != 0) pass_interrupt(r);
    bool failed = false;
    for (int k = 1; k < count && !failed; ++k) {
      if (fds[k].revents != 0) failed = forward(r, index_of[k]) != 0;
    }
    if (failed) break;
  }
  for (int session : r->sessions) {
    if (session >= 0) close(session);
  }
  delete r;
}

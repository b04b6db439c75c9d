// Outside network peers of the channel and URL tests, all on 127.0.0.1:
// programs started and stopped by process id, free ports, and waiting for a
// peer to listen.
#ifndef VORLA_EXTERN_TESTS_NET_PEERS_H
#define VORLA_EXTERN_TESTS_NET_PEERS_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace net_peers {

// A started program; its first line of output, read within a time limit.
struct Peer {
  pid_t pid = -1;
  std::string first_line;

  bool start(const std::vector<std::string> &argv, bool read_line) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
      pid = -1;
      close(out[0]);
      return false;
    }
    bool ok = !read_line || read_first_line(out[0]);
    close(out[0]);
    return ok;
  }

  bool read_first_line(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      if (read(fd, &c, 1) != 1) return false;
      if (c == '\n') return true;
      first_line += c;
    }
    return false;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Peer() { stop(); }
};

// The URL tests' loopback HTTP server (tests/data/http_server.py), with
// the port it named; 0 when it did not start.
struct HttpServer {
  Peer peer;
  int port = 0;
  HttpServer() {
    if (peer.start({"python3", VORLA_TEST_DATA_DIR "/http_server.py"}, true))
      port = std::stoi(peer.first_line);
  }
};

// A port no one listens at just now.
inline int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A connected socket to the port, or -1 when none accepts within the limit.
inline int connect_within(int port, int limit_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  do {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) return fd;
    close(fd);
    pollfd none{-1, 0, 0};
    poll(&none, 0, 20);  // the peer is still starting
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

}  // namespace net_peers

#endif

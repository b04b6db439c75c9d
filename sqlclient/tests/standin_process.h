// The stand-in database server as a process of the tests (and the
// association benchmarks): started in a process group of its own, its
// port read from its first line, ended with its sessions by that group.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_PROCESS_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_PROCESS_H

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

class StandinProcess {
 public:
  explicit StandinProcess(std::vector<std::string> args = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    args.insert(args.begin(), VORLA_STANDIN);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, VORLA_STANDIN, &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    char line[16] = {};
    pollfd entry = {fds[0], POLLIN, 0};
    if (pid_ > 0 && poll(&entry, 1, 10000) > 0 && read(fds[0], line, sizeof line - 1) > 0)
      port_ = std::atoi(line);
    close(fds[0]);
  }
  ~StandinProcess() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  StandinProcess(const StandinProcess &) = delete;
  StandinProcess &operator=(const StandinProcess &) = delete;
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A loop-back port nothing listens on. It lies below the range of
// ephemeral ports, so no client socket is ever bound to it (a client
// bound to the very port it connects to would connect to itself).
inline int closed_loopback_port() {
  for (int port = 20000 + getpid() % 9000; port < 32000; ++port) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool free = bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    if (free) return port;
  }
  return 1;
}

#endif

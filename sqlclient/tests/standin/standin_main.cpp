// The stand-in server's start: "sql_standin [switches]" listens on the
// loop-back address at a port of the system's choice and prints it;
// "sql_standin name server host" serves one session on descriptors 0 and 1,
// as an engine the client starts.
#include <arpa/inet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/tp_socket.h"
#include "sqlclient/tests/standin/standin.h"
#include "sqlclient/tests/standin/standin_shm.h"

namespace {

int parse_switches(int argc, char **argv, StandinOptions *o) {
  struct Switch {
    const char *name;
    bool StandinOptions::*field;
  };
  static const Switch kSwitches[] = {
      {"-old", &StandinOptions::old_peer},    {"-mux", &StandinOptions::multiplex},
      {"-split", &StandinOptions::split},     {"-long", &StandinOptions::long_header},
      {"-tag", &StandinOptions::unknown_tag}, {"-cut", &StandinOptions::cut},
      {"-txn", &StandinOptions::txn_open},    {"-slow", &StandinOptions::slow},
      {"-solo", &StandinOptions::solo},       {"-echo", &StandinOptions::echo},
      {"-hangup", &StandinOptions::hangup},
  };
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const Switch &s : kSwitches) {
      if (std::strcmp(argv[i], s.name) == 0) {
        o->*s.field = true;
        known = true;
      }
    }
    // -user name:password admits that user with that password.
    if (!known && i + 1 < argc && std::strcmp(argv[i], "-version") == 0) {
      o->version = argv[++i];
      known = true;
    }
    if (!known && i + 1 < argc && std::strcmp(argv[i], "-reply") == 0) {
      o->reply = argv[++i];
      known = true;
    }
    if (!known && std::strcmp(argv[i], "-user") == 0 && i + 1 < argc &&
        o->user_count < STANDIN_USERS) {
      char *entry = argv[++i];
      char *colon = std::strchr(entry, ':');
      if (colon == nullptr) return -1;
      *colon = '\0';
      o->users[o->user_count++] = {entry, colon + 1};
      known = true;
    }
    // -shm name publishes a shared-memory server; -badshm n spoils it.
    if (!known && std::strcmp(argv[i], "-shm") == 0 && i + 1 < argc) {
      o->shm_name = argv[++i];
      known = true;
    } else if (!known && std::strcmp(argv[i], "-badshm") == 0 && i + 1 < argc) {
      o->shm_hostile = std::atoi(argv[++i]);
      known = true;
    }
    if (!known && standin_engine_switch(argc, argv, &i, &o->engine)) known = true;
    if (!known) return -1;
  }
  return 0;
}

int listen_loopback(int *port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &len) != 0)
    return -1;
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int main(int argc, char **argv) {
  StandinOptions options = {};
  if (argc == 3 && argv[1][0] != '-') {
    options.engine.local = true;  // databases are name.dbs/ in the working directory
    standin_serve(0, 1, static_cast<long>(getuid()), &options);
    return 0;
  }
  // A server ends with the process that started it, even one that
  // crashed and left no one to stop it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (parse_switches(argc, argv, &options) != 0) {
    std::fprintf(stderr,
                 "usage: sql_standin [-old] [-mux] [-split] [-long] [-tag] [-cut] "
                 "[-txn] [-slow] [-solo] [-echo] [-hangup] [-version text] [-reply hex] "
                 "[-shm name [-badshm n]] [-dir path] [-basic] [-gateway tag] "
                 "[-hostile tuples|offsets|list|chunk] "
                 "[-user name:password]...\n");
    return 2;
  }
  if (options.shm_name != nullptr) return standin_shm_serve(options.shm_name, &options);
  int port = 0;
  int fd = listen_loopback(&port);
  if (fd < 0) {
    std::perror("sql_standin");
    return 1;
  }
  std::printf("%d\n", port);
  std::fflush(stdout);
  signal(SIGCHLD, SIG_IGN);  // the sessions are children nobody waits for
  for (;;) {
    sockaddr_in peer;
    socklen_t len = sizeof peer;
    int c = accept(fd, reinterpret_cast<sockaddr *>(&peer), &len);
    if (c < 0) continue;
    if (fork() == 0) {
      close(fd);
      standin_serve(c, c, tp_socket_owner_uid(&peer), &options);
      _exit(0);
    }
    close(c);
  }
}

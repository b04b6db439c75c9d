// HOME, TALMORANDIR and the server-host table of the SQL client in a
// directory of their own, with the build's locale and message files; the
// stand-in's entries over TCP ("standin"), as an engine on two pipes
// ("eng") and in shared memory ("shm"), "standin" the default server.
// The settings and the client's message files go at the end. Only with the tests' stand-in built.
#ifndef VORLA_BENCH_STANDIN_CLIENT_DIR_H
#define VORLA_BENCH_STANDIN_CLIENT_DIR_H

#ifdef VORLA_STANDIN

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sqlclient/tests/standin_process.h"
#include "testsupport/standin_client.h"

struct StandinClientDir {
  std::string dir;
  explicit StandinClientDir(const StandinProcess &standin) {
    char pattern[] = "/tmp/esqlbenchXXXXXX";
    dir = mkdtemp(pattern) != nullptr ? pattern : "";
    standin_client_link_data(dir);
    char host[257] = {};
    gethostname(host, sizeof host - 1);
    std::ofstream(dir + "/zozudere") << "standin onsoctcp 127.0.0.1 " << standin.port() << "\n"
                                     << "eng seipcpip " << host << " " VORLA_STANDIN "\n"
                                     << "shm onipcshm " << host << " " << shm_name() << "\n";
    if (const char *home = std::getenv("HOME"); home != nullptr) home_ = home;
    setenv("HOME", dir.c_str(), 1);
    standin_client_settings(dir);
  }
  ~StandinClientDir() {
    // The settings go with the directory they name; HOME comes back.
    if (home_.empty())
      unsetenv("HOME");
    else
      setenv("HOME", home_.c_str(), 1);
    standin_client_settings_clear();
    std::filesystem::remove_all(dir);
  }
  StandinClientDir(const StandinClientDir &) = delete;
  StandinClientDir &operator=(const StandinClientDir &) = delete;
  static std::string shm_name() { return "veb" + std::to_string(getpid()); }

 private:
  std::string home_;
};

#endif

#endif

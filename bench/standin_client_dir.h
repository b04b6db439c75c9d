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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/tests/standin_process.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_msgfile.h"

struct StandinClientDir {
  std::string dir;
  explicit StandinClientDir(const StandinProcess &standin) {
    char pattern[] = "/tmp/esqlbenchXXXXXX";
    dir = mkdtemp(pattern) != nullptr ? pattern : "";
    for (const char *part : {"lkq", "msg"})
      std::filesystem::create_directory_symlink(std::string(VORLA_BUILD_DATA_DIR) + "/" + part,
                                                dir + "/" + part);
    char host[257] = {};
    gethostname(host, sizeof host - 1);
    std::ofstream(dir + "/zozudere") << "standin onsoctcp 127.0.0.1 " << standin.port() << "\n"
                                     << "eng seipcpip " << host << " " VORLA_STANDIN "\n"
                                     << "shm onipcshm " << host << " " << shm_name() << "\n";
    if (const char *home = std::getenv("HOME"); home != nullptr) home_ = home;
    setenv("HOME", dir.c_str(), 1);
    setenv("TALMORANDIR", dir.c_str(), 1);
    setenv("TALMORANZOZUDERE", (dir + "/zozudere").c_str(), 1);
    setenv("ZADUVUREDERORO", "standin", 1);
    cli_env_release();
    forget_messages();
  }
  ~StandinClientDir() {
    // The settings go with the directory they name; HOME comes back.
    if (home_.empty())
      unsetenv("HOME");
    else
      setenv("HOME", home_.c_str(), 1);
    unsetenv("TALMORANDIR");
    unsetenv("TALMORANZOZUDERE");
    unsetenv("ZADUVUREDERORO");
    cli_env_release();
    forget_messages();
    std::filesystem::remove_all(dir);
  }
  StandinClientDir(const StandinClientDir &) = delete;
  StandinClientDir &operator=(const StandinClientDir &) = delete;
  // The client's message files are searched for afresh in the directory.
  static void forget_messages() {
    sqlval_msgfile_close();
    std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
  }
  static std::string shm_name() { return "veb" + std::to_string(getpid()); }

 private:
  std::string home_;
};

#endif

#endif

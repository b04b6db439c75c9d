// The SQL client's settings that find the stand-in database server, for
// the tests and the benchmarks: the build's locale and message files
// linked into a directory, TALMORANDIR and the server-host table
// ("zozudere") there, "standin" the default server; and their removal.
// The client's message files are looked for afresh at each change.
#ifndef VORLA_TESTSUPPORT_STANDIN_CLIENT_H
#define VORLA_TESTSUPPORT_STANDIN_CLIENT_H

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_msgfile.h"

inline void standin_client_forget_messages() {
  sqlval_msgfile_close();
  std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
}

// Links "lkq" and "msg" of the build into `dir`, in place of what stood
// there: false when a link could not be made.
inline bool standin_client_link_data(const std::string &dir) {
  for (const char *entry : {"lkq", "msg"}) {
    const std::string link = dir + "/" + entry;
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    if (symlink((std::string(VORLA_BUILD_DATA_DIR) + "/" + entry).c_str(), link.c_str()) != 0)
      return false;
  }
  return true;
}

// Points the client (and a server started afterwards) at `dir`.
inline void standin_client_settings(const std::string &dir) {
  setenv("TALMORANDIR", dir.c_str(), 1);
  setenv("TALMORANZOZUDERE", (dir + "/zozudere").c_str(), 1);
  setenv("ZADUVUREDERORO", "standin", 1);
  cli_env_release();
  standin_client_forget_messages();
}

inline void standin_client_settings_clear() {
  for (const char *name : {"TALMORANDIR", "TALMORANZOZUDERE", "ZADUVUREDERORO"}) unsetenv(name);
  cli_env_release();
  standin_client_forget_messages();
}

#endif

// Readies the value library's locale from the build's locale files, as the
// client's start leaves it, whichever cases ran before: a group run on its
// own finds what the cases before it would have set up. TALMORANDIR is
// left as it was.
#ifndef VORLA_SQLCLIENT_TESTS_VALUE_LOCALE_READY_H
#define VORLA_SQLCLIENT_TESTS_VALUE_LOCALE_READY_H

#include <cstdlib>
#include <string>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/values/sqlval_locale.h"

inline void ready_value_locale() {
  const char *was = std::getenv("TALMORANDIR");
  const std::string saved = was != nullptr ? was : "";
  setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
  cli_env_release();
  sqlval_locale_not_ready();
  if (was != nullptr)
    setenv("TALMORANDIR", saved.c_str(), 1);
  else
    unsetenv("TALMORANDIR");
  cli_env_release();
}

#endif

#include "sqlclient/assoc/oslib_nls.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/tests/child_process.h"

namespace {

void clear_settings() {
  for (const char *name : {"DBNLS", "LANG", "LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_NUMERIC",
                           "LC_MONETARY", "LC_TIME", "TALMORANDIR"})
    unsetenv(name);
  setenv("TALMORANDIR", "/nonexistent", 1);
  cli_env_release();
}

TEST(CliNls, DbnlsOneTakesTablesFromTheLocaleButLeavesTheProcessAlone) {
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    setenv("DBNLS", "1", 1);
    setenv("LANG", "C.utf8", 1);
    const std::string before = setlocale(LC_ALL, nullptr);
    if (cli_nls_init() != 0) return false;
    // In UTF-8 a lone byte 0xA0 is no letter: the plain tables said lower.
    bool rebuilt = cli_ctype[0xA0 + 1] == 0 && cli_ctype['a' + 1] == (CLI_LOWER | CLI_XDIGIT);
    if (cli_nls_setup() != 1) return false;
    bool marked = (cli_session_globals()->nls_flags & CLI_NLS_RUNNING) != 0;
    bool untouched =
        before == setlocale(LC_ALL, nullptr) && std::strcmp(localeconv()->decimal_point, ".") == 0;
    return rebuilt && marked && untouched && std::strcmp(cli_nls_saved("DBNLS"), "1") == 0 &&
           std::strcmp(cli_nls_saved("LC_CTYPE"), "C.utf8") == 0;
  }));
}

TEST(CliNls, OtherDbnlsValuesKeepThePlainTables) {
  for (const char *dbnls : {"3", "0", ""}) {
    EXPECT_TRUE(holds_in_child([dbnls] {
      clear_settings();
      setenv("DBNLS", dbnls, 1);
      setenv("LC_ALL", "C.utf8", 1);
      if (cli_nls_init() != 0 || cli_ctype[0xA0 + 1] != CLI_LOWER) return false;
      if (cli_nls_setup() != 0) return false;
      return (cli_session_globals()->nls_flags & CLI_NLS_RUNNING) == 0 &&
             std::strcmp(cli_nls_saved("DBNLS"), dbnls) == 0;
    })) << dbnls;
  }
}

TEST(CliNls, NamesThatDoNotLoadKeepTheirCodes) {
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    int error = 0;
    bool collate =
        cli_setlocale_collate("xx_NOWHERE.none", &error) == nullptr && error == CLI_NLS_BAD_COLLATE;
    bool ctype = cli_nls_set_ctype("xx_NOWHERE.none") == CLI_NLS_BAD_CTYPE;
    setenv("LC_NUMERIC", "xx_NOWHERE.none", 1);
    bool numeric = cli_nls_setup() == CLI_NLS_BAD_NUMERIC;
    setenv("LC_COLLATE", "xx_NOWHERE.none", 1);
    bool first = cli_nls_setup() == CLI_NLS_BAD_COLLATE;
    return collate && ctype && numeric && first && cli_nls_saved("LANG") == nullptr;
  }));
}

TEST(CliNls, RefreshAppliesAChangedName) {
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    auto codeset = [] { return std::string(nl_langinfo_l(CODESET, cli_nls_locale())); };
    if (cli_nls_setup() != 0 || codeset() == "UTF-8") return false;
    setenv("LC_CTYPE", "C.utf8", 1);
    if (cli_nls_refresh(0) != 0 || codeset() == "UTF-8") return false;
    cli_nls_set_saved("LC_CTYPE", "C");
    return cli_nls_refresh(1) == 0 && codeset() == "UTF-8" &&
           std::strcmp(cli_nls_saved("LC_CTYPE"), "C.utf8") == 0;
  }));
}

}  // namespace

/*
 * Checks that DBNLS and the locale variables shape the client's own character tables and locale
 * object while the process locale stays as it was. cli_nls_init prepares the tables, then
 * cli_nls_setup loads the locale and returns the mode or an error code. The cases run in child
 * processes, so changed variables and tables do not carry over from one to the next.
 */
#include "sqlclient/assoc/oslib_nls.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/tests/value_locale_ready.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

void clear_settings() {
  for (const char *name : {"DBNLS", "LANG", "LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_NUMERIC",
                           "LC_MONETARY", "LC_TIME", "TALMORANDIR"})
    unsetenv(name);
  ready_value_locale();
  // Points at a directory that does not exist, so no settings file below it is picked up. The
  // release afterwards drops values loaded under the old variables.
  setenv("TALMORANDIR", "/nonexistent", 1);
  cli_env_release();
}

// The client builds its character tables once a process: the check runs in
// a fresh run of the binary.
TEST(CliNls, DbnlsOneTakesTablesFromTheLocaleButLeavesTheProcessAlone) {
  // The variable marks the fresh run. Without it the test only starts the binary again for this
  // one case and reports that result.
  if (std::getenv("VORLA_FRESH_CASE") == nullptr) {
    EXPECT_TRUE(
        holds_in_fresh_run("CliNls.DbnlsOneTakesTablesFromTheLocaleButLeavesTheProcessAlone"));
    return;
  }
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    setenv("DBNLS", "1", 1);
    setenv("LANG", "C.utf8", 1);
    // Copied into a string, because a later setlocale call may overwrite the returned text.
    const std::string before = setlocale(LC_ALL, nullptr);
    if (cli_nls_init() != 0) return false;
    // In UTF-8 a lone byte 0xA0 is no letter: the plain tables said lower.
    bool rebuilt = cli_ctype[0xA0 + 1] == 0 && cli_ctype['a' + 1] == (CLI_LOWER | CLI_XDIGIT);
    // The tables are read at the byte plus one, so 'a' (97) is entry 98. Setup returns 1, the
    // DBNLS mode, and sets the running flag.
    if (cli_nls_setup() != 1) return false;
    bool marked = (cli_session_globals()->nls_flags & CLI_NLS_RUNNING) != 0;
    bool untouched =
        before == setlocale(LC_ALL, nullptr) && std::strcmp(localeconv()->decimal_point, ".") == 0;
    return rebuilt && marked && untouched && std::strcmp(cli_nls_saved("DBNLS"), "1") == 0 &&
           std::strcmp(cli_nls_saved("LC_CTYPE"), "C.utf8") == 0;
  }));
}

// A private LOCPATH with de_DE.ISO-8859-1 (decimal comma, Latin-1 letters)
// compiled by localedef once; empty when it cannot be made.
const std::string &german_locale_path() {
  // The function-local static runs localedef once, and later calls return the same path.
  static const std::string path = [] {
    char dir[] = "/tmp/clinlsXXXXXX";
    if (mkdtemp(dir) == nullptr) return std::string();
    std::string command = std::string("localedef -i de_DE -f ISO-8859-1 ") + dir +
                          "/de_DE.ISO-8859-1 >/dev/null 2>&1";
    bool made = std::system(command.c_str()) == 0;
    if (!made) std::filesystem::remove_all(dir);
    return made ? std::string(dir) : std::string();
  }();
  // Registered once the path exists, so that it runs before the path goes.
  static const bool cleanup = std::atexit([] {
                                std::error_code ignored;
                                // The overload with an error code does not throw; an exception
                                // leaving an exit handler would end the program abnormally.
                                std::filesystem::remove_all(german_locale_path(), ignored);
                              }) == 0;
  (void)cleanup;
  return path;
}

TEST(CliNls, AGermanClientLocaleNeverReachesTheProcessNumbers) {
  // Builds the locale before the child starts, so the child inherits the finished path.
  if (german_locale_path().empty()) GTEST_SKIP() << "localedef could not build de_DE";
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    setenv("LOCPATH", german_locale_path().c_str(), 1);
    setenv("DBNLS", "1", 1);
    setenv("LANG", "de_DE.ISO-8859-1", 1);
    if (cli_nls_init() != 0 || cli_nls_setup() != 1) return false;
    // In Latin-1 the two cases of this letter lie 0x20 apart: 0xE9 is the small one and 0xC9 the
    // capital.
    bool latin = cli_ctype[0xE9 + 1] == CLI_LOWER && cli_upper_table[0xE9] == 0xC9 &&
                 cli_lower_table[0xC9] == 0xE9;
    bool client_comma = std::strcmp(nl_langinfo_l(RADIXCHAR, cli_nls_locale()), ",") == 0;
    char number[16];
    // The client locale answers with a comma, yet printf and strtod in the same process still use
    // a point.
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    bool process_point = std::strcmp(number, "2.5") == 0 && std::strtod("2.5", nullptr) == 2.5 &&
                         std::strcmp(setlocale(LC_ALL, nullptr), "C") == 0;
    return latin && client_comma && process_point;
  }));
}

TEST(CliNls, OtherDbnlsValuesKeepThePlainTables) {
  for (const char *dbnls : {"3", "0", ""}) {
    EXPECT_TRUE(holds_in_child([dbnls] {
      clear_settings();
      setenv("DBNLS", dbnls, 1);
      setenv("LC_ALL", "C.utf8", 1);
      // Byte 0xA0 keeps its plain entry although LC_ALL names a UTF-8 locale, because these DBNLS
      // values leave the locale mode off. The DBNLS text itself is still saved as given, even when
      // empty.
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
    // Both names are bad now and the collation code is returned, so that category is checked
    // before the numeric one.
    setenv("LC_COLLATE", "xx_NOWHERE.none", 1);
    bool first = cli_nls_setup() == CLI_NLS_BAD_COLLATE;
    return collate && ctype && numeric && first && cli_nls_saved("LANG") == nullptr;
  }));
}

TEST(CliNls, RefreshAppliesAChangedName) {
  EXPECT_TRUE(holds_in_child([] {
    clear_settings();
    // Asks for the locale again on each call, since a refresh may put another one in its place.
    auto codeset = [] { return std::string(nl_langinfo_l(CODESET, cli_nls_locale())); };
    if (cli_nls_setup() != 0 || codeset() == "UTF-8") return false;
    // Changing the variable and calling cli_nls_refresh(0) leaves the old code set in use. The
    // saved name is then set to "C", which differs from the environment's "C.utf8", and
    // cli_nls_refresh(1) switches to UTF-8 and saves the new name.
    setenv("LC_CTYPE", "C.utf8", 1);
    if (cli_nls_refresh(0) != 0 || codeset() == "UTF-8") return false;
    cli_nls_set_saved("LC_CTYPE", "C");
    return cli_nls_refresh(1) == 0 && codeset() == "UTF-8" &&
           std::strcmp(cli_nls_saved("LC_CTYPE"), "C.utf8") == 0;
  }));
}

}  // namespace

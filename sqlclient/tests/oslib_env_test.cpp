/*
 * Checks how a client setting is found: the process environment first, then the user file, then
 * the site file, then a built-in default. The loaded values are kept in a table that lasts for the
 * whole process, so a test that loads different files releases it first and then loads again.
 * Further tests cover which files are refused, how locale categories are completed, and the lists
 * of settings built for a connection. Tests that give up root run in a child process, because the
 * test program could not get its rights back.
 */
#include "sqlclient/assoc/oslib_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "sqlclient/assoc/oslib_env_impl.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/tests/value_locale_ready.h"

namespace {

// These names are cleared before and after each test. A test that sets another variable should add
// it here, or the value reaches later tests and changes what they find.
constexpr const char *kTouched[] = {
    "DBDATE",   "DBMONEY",     "DBPATH",      "LANG",    "LC_ALL",        "LC_COLLATE",
    "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC",  "LC_TIME", "DBNLS",         "ENVIGNORE",
    "DBPRINT",  "DB_LOCALE",   "TALMORANDIR", "DBTIME",  "CLIENT_LOCALE", "SKALL"};

class CliEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    ready_value_locale();
    cli_env_release();
    for (const char *name : kTouched) unsetenv(name);
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/clienvXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    site_ = dir_ + "/site.rc";
    user_ = dir_ + "/user.rc";
  }
  void TearDown() override {
    cli_env_release();
    for (const char *name : kTouched) unsetenv(name);
    unlink(site_.c_str());
    unlink(user_.c_str());
    // rmdir removes only an empty directory, so every file a test creates there has to be unlinked
    // first.
    unlink((dir_ + "/.talmoran").c_str());
    rmdir(dir_.c_str());
  }
  static void write(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  int load() { return env_init_from(site_.c_str(), user_.c_str()); }
  static std::string value(const char *name) {
    const char *v = cli_getenv(name);
    // Keeps an unset variable apart from one set to the empty string, which the tests treat as
    // different results.
    return v != nullptr ? v : "(null)";
  }

  std::string dir_, site_, user_;
};

TEST_F(CliEnv, ProcessEnvironmentThenUserFileThenSiteFileThenDefault) {
  write(site_, "DBDATE DMY4/\nDBMONEY DM,\nDBTIME %H\n");
  // The commented DBMONEY line leaves the site value in force. Blanks inside and at the end of a
  // value are kept, as DBTEMP shows.
  write(user_, "DBDATE Y4MD-\n# DBMONEY comment\n\nDBTEMP /var/tmp  spaced \n");
  setenv("DBTIME", "", 1);
  EXPECT_EQ(0, load());
  EXPECT_EQ("Y4MD-", value("DBDATE"));
  EXPECT_EQ("DM,", value("DBMONEY"));
  EXPECT_EQ("", value("DBTIME"));  // empty in the process environment wins
  EXPECT_EQ("/var/tmp  spaced ", value("DBTEMP"));
  EXPECT_EQ("lpr", value("DBPRINT"));
  // DBLANG is a known name without a default, so the result is null but cli_errno stays CLI_OK,
  // unlike for an unknown name.
  EXPECT_EQ("(null)", value("DBLANG"));
  EXPECT_EQ(CLI_OK, cli_errno);
  // The process environment is consulted at each lookup, so a change made after loading takes
  // effect at once.
  setenv("DBDATE", "", 1);
  EXPECT_EQ("", value("DBDATE"));
}

TEST_F(CliEnv, UnknownAndNullNamesAreReported) {
  EXPECT_EQ(0, load());
  EXPECT_EQ(nullptr, cli_getenv("NOSUCHVAR"));
  EXPECT_EQ(CLI_EUNKNOWN, cli_errno);
  EXPECT_EQ(nullptr, cli_getenv(nullptr));
  EXPECT_EQ(CLI_ENULL, cli_errno);
  setenv("SKALL", "1", 1);  // unknown to the table, but in the environment
  EXPECT_EQ("1", value("SKALL"));
}

TEST_F(CliEnv, FileLinesWithoutValues) {
  write(site_, "LANG fr_FR.819\nDBMONEY $.\n");
  // The last line has an unknown name, yet load() returns 0: without its newline it is not taken
  // as a line.
  write(user_, "LANG\nDBMONEY\nDBPATH /db\nLAST_LINE without newline");
  EXPECT_EQ(0, load());
  EXPECT_EQ("fr_FR.819", value("LANG"));  // an empty LANG line is skipped
  EXPECT_EQ("", value("DBMONEY"));        // an empty DBMONEY line sets it empty
  EXPECT_EQ("/db", value("DBPATH"));
}

TEST_F(CliEnv, LinesOfAnyLengthAndAnyBytes) {
  const std::string path(20000, 'p');
  // The literal is split after \xFF because the D and A that follow are hex digits and would be
  // read as part of the escape.
  write(user_, "DBPATH " + path +
                   "\nDB\xFF"
                   "DATE x\n\xFF\n");
  // The damaged names are unknown and set the result, but the long DBPATH line before them is
  // still kept.
  EXPECT_EQ(CLI_ENOTHING, load());
  EXPECT_EQ(path, value("DBPATH"));
  // Random files are read within their bounds, whatever they hold.
  std::mt19937 random(51);
  for (int round = 0; round < 40; round++) {
    std::string text(random() % 300, '\0');
    // The literal has 13 characters and its terminator makes 14, so the index stays in range. NUL
    // bytes are among those drawn, and the fixed seed repeats the same files on every run.
    for (char &c : text) c = "DBDATE \t\n#x\xFF\0"[random() % 14];
    write(site_, text);
    cli_env_release();
    int result = load();
    EXPECT_TRUE(result == 0 || result == CLI_ENOTHING) << result;
    cli_getenv("DBDATE");
  }
}

TEST_F(CliEnv, UnknownLinesAreSkippedAndTheLastOneIsReported) {
  write(site_, "DBDAET MDY4/\nDBDATE DMY2-\n");
  write(user_, "DBPRINT lp\nNOTAVARIABLE 1\n");
  EXPECT_EQ(CLI_ENOTHING, load());
  EXPECT_EQ("DMY2-", value("DBDATE"));
  EXPECT_EQ("lp", value("DBPRINT"));
}

TEST_F(CliEnv, IgnoredNamesSkipFileLinesOnly) {
  write(site_, "DBPATH /site\nDBDATE DMY4/\n");
  write(user_, "DBPATH /user\n");
  // Empty entries in the colon-separated list do no harm. DBPATH skips both files and falls to its
  // default ".", while a value in the process environment still counts.
  setenv("ENVIGNORE", "::DBPATH:DBTIME", 1);
  EXPECT_EQ(0, load());
  EXPECT_EQ(".", value("DBPATH"));
  EXPECT_EQ("DMY4/", value("DBDATE"));
  setenv("DBPATH", "/process", 1);
  EXPECT_EQ("/process", value("DBPATH"));
}

TEST_F(CliEnv, ValuesStackNewestFirst) {
  write(site_, "DBPATH /site\n");
  write(user_, "DBPATH /user\n");
  EXPECT_EQ(0, load());
  // The cursor starts at the newest value, from the user file. Each cli_env_next_value call moves
  // it one step older, to the site value and then the default, after which it returns null with
  // CLI_ENOTFOUND.
  EnvVar *var = cli_env_find("DBPATH");
  ASSERT_NE(nullptr, var);
  EXPECT_STREQ("/user", var->values[var->cursor]);
  EXPECT_STREQ("/site", cli_env_next_value("DBPATH"));
  EXPECT_STREQ(".", cli_env_next_value("DBPATH"));
  EXPECT_EQ(nullptr, cli_env_next_value("DBPATH"));
  EXPECT_EQ(CLI_ENOTFOUND, cli_errno);
  EXPECT_EQ(nullptr, cli_env_next_value("NOSUCHVAR"));
  EXPECT_EQ(CLI_EUNKNOWN, cli_errno);
  const char *fallback = nullptr;
  EXPECT_EQ(0, cli_env_default("TERM", &fallback));
  EXPECT_STREQ("dumb", fallback);
  EXPECT_EQ(-1, cli_env_default("NOSUCHVAR", &fallback));
  EXPECT_EQ(CLI_EUNKNOWN, cli_env_set("NOSUCHVAR", "x"));
  EXPECT_EQ(CLI_ENULL, cli_env_set(nullptr, "x"));
}

TEST_F(CliEnv, FilesOthersCouldHavePlantedAreSkipped) {
  write(site_, "DBDATE DMY4/\n");
  write(user_, "DBPRINT evil\n");
  // A user file that others can write is passed over without an error, so load() still returns 0
  // and DBPRINT keeps its default.
  chmod(user_.c_str(), 0666);
  EXPECT_EQ(0, load());
  EXPECT_EQ("DMY4/", value("DBDATE"));
  EXPECT_EQ("lpr", value("DBPRINT"));
  if (getuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  cli_env_release();
  chmod(user_.c_str(), 0644);
  // The mode is acceptable now, but the file belongs to neither root nor the reader, which is
  // enough to skip it.
  ASSERT_EQ(0, chown(user_.c_str(), 65534, 65534));
  EXPECT_EQ(0, load());
  EXPECT_EQ("lpr", value("DBPRINT"));
}

TEST_F(CliEnv, UserFileWinsForAnOrdinaryUser) {
  if (getuid() != 0) {
    write(site_, "DBDATE DMY4/\n");
    write(user_, "DBDATE Y2MD.\n");
    EXPECT_EQ(0, load());
    EXPECT_EQ("Y2MD.", value("DBDATE"));
    return;
  }
  // The site file stays root's, the user file is the user's own.
  write(site_, "DBDATE DMY4/\nDBPRINT lp -d site\n");
  write(user_, "DBDATE Y2MD.\n");
  ASSERT_EQ(0, chown(user_.c_str(), 65534, 65534));
  // mkdtemp creates the directory for its owner alone, so the child could not open the files after
  // changing its user id.
  chmod(dir_.c_str(), 0755);
  EXPECT_TRUE(holds_in_child([&] {
    // The group goes first, since a process that has given up root may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) return false;
    cli_env_release();
    return load() == 0 && value("DBDATE") == "Y2MD." && value("DBPRINT") == "lp -d site";
  }));
}

TEST_F(CliEnv, WithoutAHomeDirectoryNoFileOfTheCurrentDirectoryIsRead) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to become a user without a home";
  // This file is the bait: the child makes dir_ its current directory, so a home path that came
  // out empty or relative would find it and change DBPRINT.
  write(dir_ + "/.talmoran", "DBPRINT /tmp/planted\n");
  chmod(dir_.c_str(), 0755);
  setenv("TALMORANDIR", dir_.c_str(), 1);
  EXPECT_TRUE(holds_in_child([&] {
    // A user id that the password file does not know.
    if (chdir(dir_.c_str()) != 0 || setuid(54321) != 0) return false;
    if (cli_home_dir() != nullptr) return true;  // the login name gave one
    cli_env_release();
    return cli_env_init() == 0 && value("DBPRINT") == "lpr";
  }));
}

TEST_F(CliEnv, DbnlsFromAFileSettlesTheLocaleCategories) {
  write(site_, "DBNLS 1\nLANG de_DE.819\n");
  write(user_, "LC_TIME en_GB.819\n");
  // An empty LC_CTYPE counts as unset here and takes the LANG value. LC_NUMERIC keeps its "C",
  // LC_TIME comes from the user file, and the remaining categories follow LANG.
  setenv("LC_CTYPE", "", 1);
  setenv("LC_NUMERIC", "C", 1);
  EXPECT_EQ(0, load());
  EXPECT_EQ(1, cli_nls_mode());
  EXPECT_EQ("de_DE.819", value("LC_COLLATE"));
  EXPECT_STREQ("de_DE.819", std::getenv("LC_CTYPE"));  // written back
  EXPECT_EQ("C", value("LC_NUMERIC"));
  EXPECT_EQ("en_GB.819", value("LC_TIME"));
  EXPECT_EQ("de_DE.819", value("LC_MONETARY"));
}

TEST_F(CliEnv, DbnlsWithoutLangFallsBackOnEnglish) {
  setenv("DBNLS", "2", 1);
  EXPECT_EQ(0, load());
  EXPECT_EQ(2, cli_nls_mode());
  EXPECT_EQ("en_US.819", value("LC_COLLATE"));
}

TEST_F(CliEnv, OnlyDbnlsOneOrTwoCounts) {
  struct Case {
    const char *dbnls;
    int mode;
  } cases[] = {{"1", 1}, {"2", 2}, {"3", 0}, {"12", 0}, {"", 0}, {"0", 0}};
  // The whole text must be "1" or "2": "12" begins with a valid digit but gives mode 0.
  for (const Case &c : cases) {
    setenv("DBNLS", c.dbnls, 1);
    EXPECT_EQ(c.mode, cli_nls_mode()) << c.dbnls;
  }
  cli_env_release();
  setenv("DBNLS", "3", 1);
  EXPECT_EQ(0, load());
  // In mode 0 the categories are not completed from LANG or from the English fallback.
  EXPECT_EQ("(null)", value("LC_COLLATE"));
}

TEST_F(CliEnv, ConnectListsCarryWhatIsSet) {
  write(site_, "DBDATE DMY4/\nDB_LOCALE en_US.819\n");
  setenv("SKALL", "1", 1);
  EXPECT_EQ(0, load());
  ConnectEnv list = {};
  // The path argument supplies DBPATH, ahead of the default ".". Settings that have only a
  // default, such as SINGLELEVEL, are listed too.
  ASSERT_EQ(0, cli_env_table_init(&list, "/db:/db2"));
  std::string pairs;
  for (int i = 0; i < list.count; i++)
    pairs += std::string(list.names[i]) + "=" + list.values[i] + ";";
  EXPECT_EQ(
      "DBPATH=/db:/db2;DBDATE=DMY4/;SINGLELEVEL=no;LKNOTIFY=yes;LOCKDOWN=no;NODEFDAC=no;SKALL=1;"
      "DB_LOCALE=en_US.819;",
      pairs);
  // The list is filled again below, so its strings are released before each new fill.
  cli_free_string_list(&list);

  // Turning the locale mode on adds DBNLS and the locale category at the end of the list.
  setenv("DBNLS", "1", 1);
  setenv("LC_CTYPE", "C", 1);
  ASSERT_EQ(0, cli_env_table_init(&list, "."));
  EXPECT_STREQ("DBNLS", list.names[list.count - 2]);
  EXPECT_STREQ("LC_CTYPE", list.names[list.count - 1]);
  cli_free_string_list(&list);

  setenv("DBTIME", "%H", 1);
  ASSERT_EQ(0, cli_env_table_init2(&list));
  pairs.clear();
  for (int i = 0; i < list.count; i++) pairs += std::string(list.names[i]) + ";";
  // Position 0 means that DBTIME comes first. The leading semicolon in the next search makes it
  // match a whole name, and DBLANG is left out because it has no value.
  EXPECT_EQ(0u, pairs.find("DBTIME;"));
  EXPECT_NE(std::string::npos, pairs.find(";DBPATH;"));  // its default
  EXPECT_EQ(std::string::npos, pairs.find("DBLANG"));
  cli_free_string_list(&list);
}

TEST_F(CliEnv, PutsTextsIntoTheProcessEnvironment) {
  EXPECT_EQ(0, cli_putenv("DBPRINT", "lp"));
  EXPECT_STREQ("lp", std::getenv("DBPRINT"));
  EXPECT_EQ(0, cli_putenv("DBPRINT", "lpr -P x"));
  EXPECT_STREQ("lpr -P x", std::getenv("DBPRINT"));
  // SetUp cleared these names, so what getenv finds now was put there by this call.
  cli_env_put_defaults();
  EXPECT_STREQ("0", std::getenv("DBNLS"));
  EXPECT_STREQ("$.", std::getenv("DBMONEY"));
  EXPECT_STREQ("MDY4/", std::getenv("DBDATE"));
  EXPECT_STREQ(".", std::getenv("DBPATH"));
}

}  // namespace

/*
 * Runs path resolution, host-file checks, user admission, netrc lookup and the user, group, host
 * and service lookups against this machine's own account data and small files written for each
 * case. The fixture makes its temporary directory the current one, so relative names in the cases
 * resolve there, and puts the old one back afterwards. Expected users come from the account
 * running the tests, which lets the suite run under different accounts. Output variables often
 * start with a wrong value, so a call that leaves them untouched fails the comparison.
 */
#include "sqlclient/assoc/oslib_auth.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sqlclient/tests/assoc_fixture.h"

namespace {

// Copies the name at once, because later password lookups may overwrite the storage that getpwuid
// returns.
std::string own_name() { return getpwuid(getuid())->pw_name; }

class Auth : public AssocDir {
 protected:
  void SetUp() override {
    // The base class goes first, since dir_ is used right after it. Resolved paths come back with
    // symbolic links followed, so expectations are built on real_, which can differ from dir_ when
    // the temporary directory is reached through a link.
    AssocDir::SetUp();
    char real[PATH_MAX];
    ASSERT_NE(nullptr, realpath(dir_.c_str(), real));
    real_ = real;
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leaves dir_ before the base class tears down, so the process is not standing in it at that
    // point.
    std::filesystem::current_path(saved_cwd_);
    AssocDir::TearDown();
  }
  std::string real_;
  std::filesystem::path saved_cwd_;
};

TEST_F(Auth, ResolvesDatabasePaths) {
  std::filesystem::create_directories(dir_ + "/stores.dbs");
  std::filesystem::create_directories(dir_ + "/sub/inner");
  struct Case {
    std::string name;
    int code;
    std::string out;
  };
  // "stores" resolves although only stores.dbs exists, and the suffix stays out of the result. A
  // last component that does not exist is accepted when its parent resolves. When the parent does
  // not resolve either, the text comes back unchanged with code 0, even its trailing slash,
  // whereas "sub/inner/" loses its slash.
  const Case cases[] = {
      {"stores", 0, real_ + "/stores"},
      {dir_ + "/sub/newdb", 0, real_ + "/sub/newdb"},
      {"sub/inner/", 0, real_ + "/sub/inner"},
      {"", 0, real_},
      {"newdb", 0, real_ + "/newdb"},
      {"/nonexistent/dir/db", 0, "/nonexistent/dir/db"},
      {"/nonexistent/dir/", 0, "/nonexistent/dir/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char out[AUTH_PATH_SIZE] = "x";
    int remote = 7;
    EXPECT_EQ(c.code, db_resolve_path(c.name.c_str(), out, sizeof out, &remote));
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(0, remote);
  }
  // "/stores" takes eight bytes with its terminator, so any directory in front of it overflows
  // this buffer and gives -1. A null name is not an error: it yields an empty path.
  char out[8] = "x";
  int remote = 7;
  EXPECT_EQ(0, db_resolve_path(nullptr, out, sizeof out, &remote));
  EXPECT_STREQ("", out);
  EXPECT_EQ(-1, db_resolve_path("stores", nullptr, 8, &remote));
  EXPECT_EQ(-1, db_resolve_path("stores", out, sizeof out, nullptr));
  EXPECT_EQ(-1, db_resolve_path("stores", out, sizeof out, &remote));  // does not fit
}

TEST_F(Auth, TrustedHostFilesDecideLineByLine) {
  struct Case {
    const char *text;
    const char *host;
    const char *user;
    int admits;
  };
  // The first line that matches both host and user decides. With "-far" then "+", far is refused
  // by line one, while near passes it and is admitted by "+". In "near bob" then "near +", ann
  // does not match line one, so line two admits her. With no matching line the answer is 0. White
  // space after the host argument is ignored.
  const Case cases[] = {
      {"+\n", "anyhost", "ann", 1},
      {"-far\n+\n", "far", "ann", 0},
      {"-far\n+\n", "near", "ann", 1},
      {"near -ann\nnear ann\n", "near", "ann", 0},
      {"near -ann\nnear bob\n", "near", "bob", 1},
      {"near bob\nnear +\n", "near", "ann", 1},
      {"# near\nnear bob\n", "near", "ann", 0},
      {"near\n", "near \t", "ann", 1},
      {"other\n", "near", "ann", 0},
      {"", "near", "ann", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = write("equiv", c.text);
    EXPECT_EQ(c.admits, trusted_file_admits(path.c_str(), c.host, c.user));
  }
  EXPECT_EQ(0, trusted_file_admits((dir_ + "/missing").c_str(), "near", "ann"));
}

TEST_F(Auth, AdmitsUsers) {
  std::string me = own_name();
  uid_t uid = 12345;
  gid_t gid = 12345;
  char home[AUTH_HOME_SIZE] = "";
  int flags = AUTH_HOSTS_EQUIV | AUTH_RHOSTS;
  // The host is required even for an existing user, so null gives AUTH_ENOHOST.
  EXPECT_EQ(AUTH_ENOHOST, user_admit(me.c_str(), nullptr, nullptr, &flags, &uid, &gid, home));
  EXPECT_EQ(AUTH_EUSER,
            user_admit("no-such-user-here", nullptr, "localhost", &flags, &uid, &gid, home));
  EXPECT_EQ(0, user_admit(me.c_str(), nullptr, "localhost", &flags, &uid, &gid, home));
  EXPECT_EQ(getuid(), uid);
  EXPECT_EQ(getpwuid(getuid())->pw_gid, gid);
  EXPECT_STREQ(getpwuid(getuid())->pw_dir, home);
  // This machine's own name is admitted like "localhost", and the three output pointers may be
  // null.
  char local[257];
  ASSERT_EQ(0, gethostname(local, sizeof local));
  EXPECT_EQ(0, user_admit(me.c_str(), nullptr, local, &flags, nullptr, nullptr, nullptr));
  // With no flags and no password, a foreign host gives AUTH_EHOST. Supplying a wrong password for
  // the same host and flags changes the answer to AUTH_EPASSWORD.
  int none = 0;
  EXPECT_EQ(AUTH_EHOST,
            user_admit(me.c_str(), nullptr, "far.invalid", &none, nullptr, nullptr, nullptr));
  EXPECT_EQ(AUTH_EPASSWORD, user_admit(me.c_str(), "not the password", "far.invalid", &none,
                                       nullptr, nullptr, nullptr));
}

TEST_F(Auth, ReadsNetrc) {
  std::string me = own_name();
  // For alpha the first login wins over the later one. For beta the macro body runs to the blank
  // line, so the fake entries inside it are passed over and the real ones after it count. The
  // default entry does not serve delta, and it does not stop the search before gamma.
  write(".netrc",
        "machine alpha login al password secret1 login ignored\n"
        "machine beta\n macdef init\n login fake\n password fake\n\n"
        " login real account acct password pw2\n"
        "default login x\n"
        "machine gamma password onlypw\n");
  struct Case {
    const char *host;
    int code;
    std::string login;
    const char *password;
  };
  const Case cases[] = {
      {"alpha", 0, "al", "secret1"},
      {"beta", 0, "real", "pw2"},
      {"gamma", 0, me, "onlypw"},
      {"delta", -1, me, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.host);
    char login[AUTH_NAME_SIZE] = "";
    char password[AUTH_NAME_SIZE] = "";
    // The login falls back to the given user name when the entry has none, as for gamma, and also
    // when the lookup fails, as for delta.
    EXPECT_EQ(c.code, netrc_lookup(c.host, me.c_str(), login, password));
    EXPECT_EQ(c.login, login);
    EXPECT_STREQ(c.password, password);
  }
  // A file others may read is not used.
  write(".netrc", "machine alpha login al password secret1\n", 0644);
  char login[AUTH_NAME_SIZE] = "";
  char password[AUTH_NAME_SIZE] = "";
  EXPECT_EQ(-1, netrc_lookup("alpha", me.c_str(), login, password));
  EXPECT_EQ(me, login);
  EXPECT_STREQ("", password);
  std::filesystem::remove(dir_ + "/.netrc");
  EXPECT_EQ(-1, netrc_lookup("alpha", me.c_str(), login, password));
  EXPECT_EQ(-1, netrc_lookup("alpha", "no-such-user-here", login, password));
}

TEST_F(Auth, ReadsUsersGroupsHostsAndServices) {
  UserRecord user = {};
  ASSERT_EQ(0, user_by_uid(getuid(), &user));
  EXPECT_EQ(own_name(), user.name);
  // Only the name is filled in, because user_fill_from_name takes its key from the record itself.
  UserRecord again = {};
  std::snprintf(again.name, sizeof again.name, "%s", user.name);
  ASSERT_EQ(0, user_fill_from_name(&again));
  EXPECT_EQ(user.uid, again.uid);
  EXPECT_EQ(-1, user_by_name("no-such-user-here", &user));

  GroupRecord *group = group_new_by_gid(getgid());
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(getgid(), group->gid);
  group_free(group);

  HostRecord host = {};
  ASSERT_EQ(0, host_by_name_into("localhost", &host));
  EXPECT_EQ(AF_INET, host.addrtype);
  EXPECT_EQ(4, host.length);
  // The address is held in network byte order, hence htonl on the expected side.
  EXPECT_EQ(htonl(INADDR_LOOPBACK), *reinterpret_cast<uint32_t *>(host.address));
  std::snprintf(host.name, sizeof host.name, "no-such-host.invalid");
  EXPECT_EQ(-1, host_by_name(&host));

  ServiceRecord service = {};
  EXPECT_EQ(-1, service_by_name_into("no-such-service", "tcp", &service));
  std::snprintf(service.name, sizeof service.name, "no-such-service");
  std::snprintf(service.protocol, sizeof service.protocol, "tcp");
  EXPECT_EQ(-1, service_by_name(&service));
  service.port = 9;
  service_clear(&service);
  EXPECT_EQ(0, service.port);
}

}  // namespace

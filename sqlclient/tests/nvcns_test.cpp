/*
 * Checks how ns_resolve turns a database name or an explicit address into a list of server
 * entries. The fixture writes a table with local, remote, gateway and group servers; the helpers
 * expect() and fails() then resolve one name each with a fresh NvcControl. A success gives a list
 * that goes back through ns_free_list, a failure leaves the list null and puts the code into the
 * control. The later tests add DBPATH, .netrc and the identity of the user to the inputs.
 */
#include "sqlclient/assoc/nvcns.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/child_process.h"

namespace {

// One entry of a resolved list. An empty address stands for a null one, and a code other than 0
// marks an entry that could not be resolved although the call as a whole succeeded.
struct Expected {
  std::string server, database, address, protocol;
  int code;
};

class NameService : public AssocDir {
 protected:
  void SetUp() override {
    AssocDir::SetUp();
    char host[257];
    ASSERT_EQ(0, gethostname(host, sizeof host));
    host_ = host;
    // getpwuid returns static storage, so the name is copied.
    me_ = getpwuid(getuid())->pw_name;
    // The program of loc is a relative name and that of abs an absolute path, which resolve
    // differently. The end line belongs to no group and so closes grp. The 120 letters of longprog
    // are there to provoke a failure.
    write("zozudere",
          "srv1 onsoctcp host1 svc1\n"
          "srv2 olsoctcp 127.0.0.1 1526 r=0,b=100\n"
          "loc seipcpip " +
              host_ +
              " engine\n"
              "abs seipcpip otherhost /abs/prog\n"
              "gw gdsoctcp farhost svc9\n"
              "grp group - -\n"
              "m1 onsoctcp h1 s1 g=grp\n"
              "m2 onsoctcp h2 s2 g=grp\n"
              "m3 onsoctcp h3 s3 g=grp\n"
              "end onsoctcp h4 s4\n"
              "longprog seipcpip " +
              host_ + " " + std::string(120, 'p') + "\n");
  }
  // Resolves and checks every entry; the list is freed here.
  void expect(int kind, const char *text, const std::vector<Expected> &want,
              const NvcIdentity *identity = nullptr, int no_dbpath = 0) {
    // The text is null for the kinds that take no name, and a null trace message is not usable.
    SCOPED_TRACE(text != nullptr ? text : "(none)");
    NvcControl control = {};
    NsName name = {kind, text};
    ServerEntryList *list = nullptr;
    ASSERT_EQ(0, ns_resolve(&control, no_dbpath, identity, &name, &list)) << control.nvccode;
    // Must stop the helper on a mismatch, because the loop indexes want by the list's count.
    ASSERT_EQ(static_cast<int>(want.size()), list->count);
    for (int i = 0; i < list->count; ++i) {
      const ServerEntry &e = list->entries[i];
      EXPECT_EQ(want[i].server, e.server);
      EXPECT_EQ(want[i].database, e.database);
      EXPECT_EQ(want[i].address, e.address != nullptr ? e.address : "");
      EXPECT_EQ(want[i].protocol, e.protocol);
      EXPECT_EQ(want[i].code, e.code);
    }
    ns_free_list(list);
  }
  // Returns the error code of a name that must not resolve. The error string is copied out because
  // the control is local.
  int fails(int kind, const char *text, std::string *errstr = nullptr) {
    NvcControl control = {};
    NsName name = {kind, text};
    ServerEntryList *list = nullptr;
    EXPECT_EQ(-1, ns_resolve(&control, 0, nullptr, &name, &list));
    EXPECT_EQ(nullptr, list);
    if (errstr != nullptr) *errstr = control.errstr;
    return control.nvccode;
  }
  std::string host_, me_;
};

TEST_F(NameService, ParsesNames) {
  struct Case {
    const char *name;
    int code;
    const char *server, *database;
  };
  // Has to outlive the table below, which keeps a pointer into it.
  const std::string long_db = std::string(129, 'd') + "@srv1";
  // In the '@' form the server follows the database and text after a blank is dropped. In the '//'
  // form the path keeps its leading slash. A name without a server leaves the server empty. The
  // long server name has 19 characters, and each form reports it with its own code: -909 for '@',
  // -906 for '//'.
  const Case cases[] = {
      {"stores@srv1", 0, "srv1", "stores"},
      {"stores@srv1 trailing", 0, "srv1", "stores"},
      {"//srv1/usr/db/stores", 0, "srv1", "/usr/db/stores"},
      {"//srv1", 0, "srv1", ""},
      {"/usr/db/stores", 0, "", "/usr/db/stores"},
      {"", 0, "", ""},
      {"stores@srv1234567890123456", -909, "", ""},
      {"//srv1234567890123456/x", -906, "", ""},
      {long_db.c_str(), -909, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char server[NS_SERVER_MAX + 1];
    char database[NS_DATABASE_MAX + 1];
    ASSERT_EQ(c.code, ns_parse_name(c.name, server, database));
    if (c.code != 0) continue;
    EXPECT_STREQ(c.server, server);
    EXPECT_STREQ(c.database, database);
  }
}

TEST_F(NameService, ResolvesServersAndAddresses) {
  const std::string lib = dir_ + "/lib/engine";
  // A gateway entry is reached through a local program, so its protocol is ipcpip. The program's
  // name ends in the net type gdsoctcp, and the real target farhost|svc9|soctcp travels inside the
  // address.
  const std::string gw = "||ipcpip&farhost|svc9|soctcp&se&gd|" + dir_ + "/bin/sqlgwgdsoctcp|ipcpip";
  expect(NS_NAME_TEXT, "stores@srv1", {{"srv1", "stores", "host1|svc1|soctcp", "soctcp", 0}});
  // A path of one component loses its slash and becomes a plain database name; the deeper path
  // below is kept whole.
  expect(NS_NAME_TEXT, "//srv1/stores", {{"srv1", "stores", "host1|svc1|soctcp", "soctcp", 0}});
  expect(NS_NAME_TEXT, "//srv1/usr/db/stores",
         {{"srv1", "/usr/db/stores", "host1|svc1|soctcp", "soctcp", 0}});
  expect(NS_NAME_TEXT, "//srv1", {{"srv1", "", "host1|svc1|soctcp", "soctcp", 0}});
  // A relative program name is completed with the lib directory, an absolute one, as in abs, is
  // taken as it stands.
  expect(NS_NAME_TEXT, "db@loc", {{"loc", "db", host_ + "|" + lib + "|ipcpip", "ipcpip", 0}});
  // The slash before the '@' is dropped from the database name.
  expect(NS_NAME_TEXT, "db/@abs", {{"abs", "db", "otherhost|/abs/prog|ipcpip", "ipcpip", 0}});
  expect(NS_NAME_TEXT, "db@gw", {{"gw", "db", gw, "ipcpip", 0}});
  // The group has no c=1, so its members come in table order.
  expect(NS_NAME_TEXT, "db@grp",
         {{"m1", "db", "h1|s1|soctcp", "soctcp", 0},
          {"m2", "db", "h2|s2|soctcp", "soctcp", 0},
          {"m3", "db", "h3|s3|soctcp", "soctcp", 0}});
  // An explicit address has no table entry, so its host serves as the server name and the database
  // stays empty.
  expect(NS_NAME_ADDRESS, "127.0.0.1|1526|soctcp",
         {{"127.0.0.1", "", "127.0.0.1|1526|soctcp", "soctcp", 0}});
}

TEST_F(NameService, ExplicitAddressesCarryOptions) {
  NvcControl control = {};
  NsName name = {NS_NAME_ADDRESS, "127.0.0.1|1526|soctcp|b=100,k=0"};
  ServerEntryList *list = nullptr;
  ASSERT_EQ(0, ns_resolve(&control, 0, nullptr, &name, &list));
  // The fourth field goes through the same rules as the table's options, which raise 100 to 140.
  EXPECT_EQ(140, list->entries[0].options.buffer_size);
  EXPECT_EQ(0, list->entries[0].options.keepalive);
  EXPECT_EQ(1, list->entries[0].address_count);
  ns_free_list(list);
  EXPECT_EQ(-25557, fails(NS_NAME_ADDRESS, "127.0.0.1|1526"));
  EXPECT_EQ(-27004, fails(NS_NAME_ADDRESS, "127.0.0.1|1526|soctcp|b=0"));
}

TEST_F(NameService, WalksDbpathForTheDefaultServer) {
  // The directory stores.dbs is what makes the data entry of DBPATH count as a place where stores
  // lies.
  std::filesystem::create_directories(dir_ + "/data/stores.dbs");
  char real[PATH_MAX];
  // The resolver reports real paths, so a symbolic link in the test directory's path would
  // otherwise spoil the comparison.
  ASSERT_NE(nullptr, realpath(dir_.c_str(), real));
  const std::string lib = dir_ + "/lib/engine";
  set("ZADUVUREDERORO", "loc");
  set("DBPATH", ("//nosuch/x:" + dir_ + "/data:" + dir_ + "/empty").c_str());
  // The local engine's database lies where the working directory is.
  char cwd[PATH_MAX];
  ASSERT_NE(nullptr, realpath(".", cwd));
  const std::string here = std::string(cwd) + "/stores";
  // The default server comes first, then DBPATH in its order. The unknown server nosuch stays in
  // the list with its own code and no address, so one bad element does not fail the whole call.
  // The empty element holds no stores.dbs and adds nothing.
  expect(NS_NAME_TEXT, "stores",
         {{"loc", here, host_ + "|" + lib + "|ipcpip", "ipcpip", 0},
          {"nosuch", "/x/stores", "", "", -25559},
          {"loc", std::string(real) + "/data/stores", host_ + "|" + lib + "|ipcpip", "ipcpip", 0}});
  // No search when it is suppressed or a server was named.
  expect(NS_NAME_TEXT, "stores", {{"loc", here, host_ + "|" + lib + "|ipcpip", "ipcpip", 0}},
         nullptr, 1);
  // A main server refuses a path with a '/'.
  set("ZADUVUREDERORO", "srv1");
  set("DBPATH", (dir_ + "/data").c_str());
  // Over soctcp the database name stays bare: no working directory is put before it, and the
  // directory in DBPATH adds no entry.
  expect(NS_NAME_TEXT, "stores", {{"srv1", "stores", "host1|svc1|soctcp", "soctcp", 0}});
  expect(NS_NAME_DEFAULT, nullptr, {{"srv1", "", "host1|svc1|soctcp", "soctcp", 0}});
  expect(NS_NAME_NO_DATABASE, nullptr, {{"srv1", "", "host1|svc1|soctcp", "soctcp", 0}});
  set("DBPATH", std::string(130, 'x').c_str());
  // A DBPATH element of 130 characters is too long and fails the whole call.
  EXPECT_EQ(-373, fails(NS_NAME_TEXT, "stores"));
}

TEST_F(NameService, ReportsFailures) {
  std::string errstr;
  EXPECT_EQ(-25555, fails(NS_NAME_TEXT, "db@nosuch", &errstr));
  EXPECT_EQ("nosuch", errstr);
  EXPECT_EQ(-25560, fails(NS_NAME_TEXT, "stores"));
  EXPECT_EQ(-909, fails(NS_NAME_TEXT, "stores@srv1234567890123456"));
  EXPECT_EQ(-906, fails(NS_NAME_TEXT, "//srv1234567890123456/x"));
  EXPECT_EQ(-25563, fails(5, "x"));
  // An empty name is refused like the unknown kind 5 above, although ns_parse_name accepts it.
  EXPECT_EQ(-25563, fails(NS_NAME_TEXT, ""));
  // The long program name gives the same code as an address with too few fields.
  EXPECT_EQ(-25557, fails(NS_NAME_TEXT, "db@longprog"));
  set("TALMORANZOZUDERE", (dir_ + "/missing").c_str());
  EXPECT_EQ(-25553, fails(NS_NAME_TEXT, "db@srv1"));
}

// A user the password file does not know has no login name to connect
// under: refused, unless the caller gives the identity.
TEST_F(NameService, AUserWithoutALoginNameIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to become a user the password file lacks";
  // The child gives up root and must still be able to enter the directory and read the table.
  chmod(dir_.c_str(), 0755);
  chmod((dir_ + "/zozudere").c_str(), 0644);
  // Root cannot be regained after setuid, so the change of user is kept to a child process.
  EXPECT_TRUE(holds_in_child([&] {
    if (setuid(54321) != 0) return false;
    NvcControl control = {};
    NsName name = {NS_NAME_TEXT, "db@srv2"};
    ServerEntryList *list = nullptr;
    const bool refused =
        ns_resolve(&control, 0, nullptr, &name, &list) == -1 && control.nvccode == -25590;
    char user[] = "ann";
    // The password may be null; the user name alone is enough for the call to succeed.
    NvcIdentity identity = {1, user, nullptr};
    const bool given = ns_resolve(&control, 0, &identity, &name, &list) == 0;
    // The refused call left the list null, so there is something to free only if the second call
    // succeeded.
    if (list != nullptr) ns_free_list(list);
    return refused && given;
  }));
}

TEST_F(NameService, AttachesTheIdentity) {
  write(".netrc", "machine host1 login bob password pw1\nmachine 127.0.0.1 password pw2\n");
  NvcControl control = {};
  NsName name = {NS_NAME_TEXT, "db@srv1"};
  ServerEntryList *list = nullptr;
  ASSERT_EQ(0, ns_resolve(&control, 0, nullptr, &name, &list));
  // The .netrc line is chosen by the host of the entry, host1, and not by the server name srv1.
  EXPECT_STREQ("bob", list->entries[0].user);
  EXPECT_STREQ("pw1", list->entries[0].password);
  EXPECT_EQ(1, list->entries[0].identity_kind);
  ns_free_list(list);

  // Option r=0 keeps the password out of the entry.
  name.text = "db@srv2";
  ASSERT_EQ(0, ns_resolve(&control, 0, nullptr, &name, &list));
  EXPECT_EQ(me_, list->entries[0].user);
  EXPECT_EQ(nullptr, list->entries[0].password);
  ns_free_list(list);

  // A given identity is used as it is.
  char user[] = "ann";
  char password[] = "secret";
  NvcIdentity identity = {1, user, password};
  name.text = "db@srv1";
  // The same server gave bob and pw1 above, so this shows that the given identity wins over
  // .netrc.
  ASSERT_EQ(0, ns_resolve(&control, 0, &identity, &name, &list));
  EXPECT_STREQ("ann", list->entries[0].user);
  EXPECT_STREQ("secret", list->entries[0].password);
  ns_free_list(list);
}

}  // namespace

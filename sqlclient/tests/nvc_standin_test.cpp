// Associations to the stand-in server, found through a temporary
// server-host table, over TCP.
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/standin_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Standin = StandinProcess;

// Fixture for one association at a time. connect() fills control_, pf_ and list_, ask() and
// collect() use them, and close_association() empties them, so a test can connect repeatedly by
// closing in between.
class StandinServer : public AssocDir {
 protected:
  void SetUp() override {
    AssocDir::SetUp();
    control_.flags = 1;
    control_.timeout = -1;
    std::strcpy(params_.service, "dazizar");
    params_.version = version_;
    params_.family = family_;
    params_.names.version = -1;
    params_.names.extra = -1;
    options_ = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  }
  // The association is closed before the base fixture is torn down. This also works when the test
  // has already closed it, because close_association() skips the release when ascid is null.
  void TearDown() override {
    close_association();
    AssocDir::TearDown();
  }
  // Resolves "name" through the table and connects to its first entry.
  int connect(const Standin &standin, const char *name, const NvcIdentity *identity = nullptr) {
    // Both names lead to the same port and differ in the m=1 option, so a test picks the kind of
    // entry by the name it passes.
    write("zozudere", "standin onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + "\n" +
                          "stmux onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + " m=1\n");
    NsName target = {NS_NAME_TEXT, name};
    // A failed resolve returns before an association exists. After a failed pf_connect the
    // association stays allocated, so its state can be checked before close_association() frees
    // it.
    if (ns_resolve(&control_, 1, identity, &target, &list_) != 0) return -1;
    control_.ascid = nvc_assoc_new(&control_, NVC_KIND_CONNECTION, nullptr);
    PfConnectRequest request = {&params_, &options_, nullptr, nullptr, &list_->entries[0]};
    return pf_connect(&control_, &pf_, &request);
  }
  // Sends a request batch and collects the reply until it has `want`
  // bytes or the receive fails.
  Bytes ask(const Bytes &batch, size_t want) {
    rscbufctl *buffer = nullptr;
    EXPECT_EQ(0, nvc_buffer_take(control_.ascid, NVC_BUF_SEND, &buffer));
    // The batch must fit in the buffer, since its capacity is not checked here. The longest batch
    // in these tests is 28 bytes.
    std::memcpy(buffer->p, batch.data(), batch.size());
    buffer->size = static_cast<uint32_t>(batch.size());
    EXPECT_EQ(0, sl_send(&control_, buffer)) << control_.nvccode;
    return collect(want);
  }
  // Each received piece is copied out before the next receive, so a reply may come in several
  // parts. The result can be longer than `want` if the last piece overshoots, and is short or
  // empty if a receive fails.
  Bytes collect(size_t want) {
    Bytes reply;
    while (reply.size() < want) {
      rscbufctl *got = nullptr;
      if (sl_receive(&control_, &got) != 0) break;
      reply.insert(reply.end(), got->p, got->p + got->size);
    }
    return reply;
  }
  void close_association() {
    if (control_.ascid != nullptr) {
      // The release needs the live association, so it comes before nvc_assoc_free(). The last
      // argument depends on whether the connection reached the open state.
      pf_release(&control_, &pf_, pf_.state == PF_STATE_OPEN ? 9 : 10);
      nvc_assoc_free(control_.ascid);
      control_.ascid = nullptr;
    }
    // These steps sit outside the check because a resolve can leave something to free without an
    // association. Resetting pf_ and list_ lets the next connect() start from empty values;
    // control_ keeps its flags and timeout.
    pf_message_free(&pf_.reply);
    pf_ = {};
    ns_free_list(list_);
    list_ = nullptr;
  }
  NvcControl control_ = {};
  PfState pf_ = {};
  ConnectParams params_ = {};
  ConnectOptions options_ = {};
  ServerEntryList *list_ = nullptr;
  char version_[8] = "7.23", family_[8] = "sqli";
};

// Carries the same "9.40" text that the start-up reply gives in pf_.reply.params.version.
const Bytes kVersionReply = {0, 53, 0, 4, '9', '.', '4', '0', 0, 12};

TEST_F(StandinServer, AnswersTheStartUpMessages) {
  Standin standin({"-txn"});
  ASSERT_GT(standin.port(), 0);
  ASSERT_EQ(0, connect(standin, "@standin")) << control_.nvccode;
  EXPECT_EQ(60, pf_.version);
  EXPECT_STREQ("9.40", pf_.reply.params.version);
  EXPECT_EQ(kVersionReply, ask({0, 53, 0, 12}, kVersionReply.size()));
  // The fourth byte is 1 with "-txn"; the same request gets 0 there in
  // TwoAssociationsShareOneConnection, which runs without that option.
  EXPECT_EQ(Bytes({0, 84, 0, 1, 0, 12}), ask({0, 84, 0, 12}, 6));
  // Settings are kept and the batch answered with its end.
  EXPECT_EQ(Bytes({0, 12}), ask({0,   81,  0,   6,   0, 14, 0,   6, 0, 2, 0, 6, 'D', 'B',
                                 'P', 'A', 'T', 'H', 0, 1,  '.', 0, 0, 0, 0, 0, 0,   12},
                                2));
  const Bytes info = {0, 81, 0, 2, 0, 8, 0, 0, 3, 0xAC, 'T', 'A', 'L', 'M', 0, 3,
                      0, 4,  0, 0, 0, 1, 0, 4, 0, 4,    0,   0,   0,   1,   0, 0};
  // Neither this request nor its reply finishes with 0, 12, so reading stops purely on the 32
  // bytes of `info`.
  EXPECT_EQ(info, ask({0, 81, 0, 1, 0, 0, 0, 0}, info.size()));
  EXPECT_EQ(Bytes({0, 13, 0xFF, 0x37, 0, 0, 0, 0, 0, 0, 0, 12}), ask({0, 99, 0, 12}, 12));
  // The exit is answered by one value, then the server closes.
  EXPECT_EQ(Bytes({0, 0}), ask({0, 56}, 2));
  // ask() above stopped once it had its 2 bytes, so the closing is first met here: the receive
  // fails, nothing is collected, and nvccode holds that failure.
  EXPECT_EQ(Bytes(), collect(1));
  EXPECT_EQ(-25580, control_.nvccode);
}

TEST_F(StandinServer, AdmitsUsersByPasswordOrAsItsOwnUser) {
  Standin standin({"-user", "bob:secret"});
  ASSERT_GT(standin.port(), 0);
  char bob[] = "bob", secret[] = "secret", wrong[] = "wrong", nobody[] = "nobody-here";
  struct Case {
    NvcIdentity identity;
    // False passes a null identity to connect() instead of a pointer to the empty one in the
    // table.
    bool given;
    int result, nvccode, oserr;
  };
  // A wrong password and a null one give the same pair of codes, while an unknown user differs in
  // oserr alone.
  const Case cases[] = {
      {{0, nullptr, nullptr}, false, 0, 0, 0},  {{1, bob, secret}, true, 0, 0, 0},
      {{1, bob, wrong}, true, -1, 7, -952},     {{1, bob, nullptr}, true, -1, 7, -952},
      {{1, nobody, secret}, true, -1, 7, -951},
  };
  for (const Case &c : cases) {
    // The first case has a null user, so the trace needs a text of its own.
    SCOPED_TRACE(c.identity.user != nullptr ? c.identity.user : "own user");
    EXPECT_EQ(c.result, connect(standin, "@standin", c.given ? &c.identity : nullptr));
    EXPECT_EQ(c.nvccode, control_.nvccode);
    EXPECT_EQ(c.oserr, control_.oserr);
    // Closing inside the loop is required: the next connect() overwrites ascid and list_, which
    // would leak the current ones.
    close_association();
  }
}

TEST_F(StandinServer, OldAndMultiplexingPeers) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    const char *target;
    int version;
    uint8_t flags;
  };
  const Case cases[] = {
      {"old", {"-old"}, "@standin", 0, 0},
      {"mux", {"-mux"}, "@stmux", 60, SL_HEADERS | SL_SHARED},
      {"mux offered only", {"-mux"}, "@standin", 60, 0},
      {"split", {"-split", "-tag"}, "@standin", 60, 0},
      {"mux split", {"-mux", "-split"}, "@stmux", 60, SL_HEADERS | SL_SHARED},
      {"old mux", {"-old", "-mux"}, "@stmux", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Standin standin(c.args);
    ASSERT_EQ(0, connect(standin, c.target)) << control_.nvccode;
    EXPECT_EQ(c.version, pf_.version);
    EXPECT_EQ(c.flags, control_.ascid->session->flags);
    EXPECT_EQ(kVersionReply, ask({0, 53, 0, 12}, kVersionReply.size()));
    close_association();
  }
}

TEST_F(StandinServer, HostileRepliesGiveTheirCodes) {
  struct Case {
    const char *option;
    int nvccode;
  };
  const Case cases[] = {{"-long", SL_EMALFORMED}, {"-cut", SL_ENOREPLY}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    Standin standin({c.option});
    EXPECT_EQ(-1, connect(standin, "@standin"));
    EXPECT_EQ(c.nvccode, control_.nvccode);
    EXPECT_EQ(PF_STATE_FAILED, pf_.state);
    close_association();
  }
  NsName unknown = {NS_NAME_TEXT, "@nosuch"};
  write("zozudere", "standin onsoctcp 127.0.0.1 1\n");
  // The name is missing from the table, so the failure comes from the lookup itself. pf_connect()
  // is not called, and nothing has to listen on port 1.
  EXPECT_EQ(-1, ns_resolve(&control_, 1, nullptr, &unknown, &list_));
  EXPECT_EQ(-25555, control_.nvccode);
}

TEST_F(StandinServer, AnInterruptEndsTheRequest) {
  Standin standin({"-slow"});
  ASSERT_EQ(0, connect(standin, "@standin")) << control_.nvccode;
  rscbufctl *buffer = nullptr;
  ASSERT_EQ(0, nvc_buffer_take(control_.ascid, NVC_BUF_SEND, &buffer));
  const uint8_t batch[] = {0, 2, 0, 12};
  std::memcpy(buffer->p, batch, sizeof batch);
  buffer->size = sizeof batch;
  // Sent by hand because ask() would go on to wait for the reply, and the interrupt has to fall
  // between the send and the first receive.
  ASSERT_EQ(0, sl_send(&control_, buffer));
  ASSERT_EQ(0, sl_interrupt(&control_)) << control_.nvccode;
  EXPECT_EQ(Bytes({0, 13, 0xFF, 0x2B, 0, 0, 0, 0, 0, 0, 0, 12}), collect(12));
}

// Associations that share one connection to the stand-in.
class SharedConnection : public StandinServer {
 protected:
  // Each member has its own control and pf state. The fixture's control_ serves for the lookup
  // alone, so its ascid stays null and the base teardown has just list_ to free.
  struct Member {
    NvcControl control = {};
    PfState pf = {};
  };
  void TearDown() override {
    while (!members_.empty()) close_member(members_.front());
    StandinServer::TearDown();
  }
  // Opens one more association to "@stmux", sharing the connection of
  // `share` when given.
  Member *open(const Standin &standin, Member *share) {
    if (list_ == nullptr) {
      write("zozudere", "stmux onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + " m=1\n");
      NsName target = {NS_NAME_TEXT, "@stmux"};
      if (ns_resolve(&control_, 1, nullptr, &target, &list_) != 0) return nullptr;
    }
    auto *m = new Member();
    // Recorded before connecting, so a member whose connect fails is still freed at teardown and
    // its error code can be read through members_.back().
    members_.push_back(m);
    m->control.flags = 1;
    m->control.timeout = -1;
    m->control.ascid = nvc_assoc_new(&m->control, NVC_KIND_CONNECTION, nullptr);
    PfConnectRequest request = {&params_, &options_, nullptr, nullptr, &list_->entries[0]};
    // A null base asks for a fresh connection. With a base, sharing is a request: the result may
    // still be a separate connection when the base is full or the server refuses.
    NvcAssoc *base = share != nullptr ? share->control.ascid : nullptr;
    if (pf_connect_shared(&m->control, &m->pf, &request, base) != 0) return nullptr;
    return m;
  }
  static void send(Member *m, const Bytes &batch) {
    rscbufctl *buffer = nullptr;
    // ASSERT macros return from the enclosing function, which must be void. A failure here ends
    // send() but not the calling test.
    ASSERT_EQ(0, nvc_buffer_take(m->control.ascid, NVC_BUF_SEND, &buffer));
    std::memcpy(buffer->p, batch.data(), batch.size());
    buffer->size = static_cast<uint32_t>(batch.size());
    ASSERT_EQ(0, sl_send(&m->control, buffer)) << m->control.nvccode;
  }
  static Bytes receive(Member *m, size_t want) {
    Bytes reply;
    while (reply.size() < want) {
      rscbufctl *got = nullptr;
      if (sl_receive(&m->control, &got) != 0) break;
      reply.insert(reply.end(), got->p, got->p + got->size);
    }
    return reply;
  }
  void close_member(Member *m) {
    auto at = std::find(members_.begin(), members_.end(), m);
    // The pointer is looked up before it is dereferenced, so a member no longer in the list is
    // left alone. After a successful call the pointer is dangling.
    if (at == members_.end()) return;
    members_.erase(at);
    pf_release(&m->control, &m->pf, m->pf.state == PF_STATE_OPEN ? 9 : 10);
    nvc_assoc_free(m->control.ascid);
    pf_message_free(&m->pf.reply);
    delete m;
  }
  static MuxConnection *mux_of(const Member *m) { return m->control.ascid->session->mux; }
  static int index_of(const Member *m) { return m->control.ascid->session->index; }
  std::vector<Member *> members_;
};

// Established TCP connections whose server end is the stand-in's port.
int server_connections(int port) {
  // Linux lists IPv4 sockets here. If the table can't be opened, -1 matches none of the expected
  // counts.
  FILE *table = std::fopen("/proc/net/tcp", "r");
  if (table == nullptr) return -1;
  char line[512];
  char want[32];
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  int count = 0;
  while (std::fgets(line, sizeof line, table) != nullptr) {
    char local[64], state[8];
    // The heading line fails to parse and is skipped. State 01 is established, so the listening
    // socket is not counted. The client's end is on loopback too, but has another local port, so
    // each connection counts once.
    if (std::sscanf(line, "%*d: %63s %*s %7s", local, state) == 2 &&
        std::strcmp(local, want) == 0 && std::strcmp(state, "01") == 0)
      ++count;
  }
  std::fclose(table);
  return count;
}

TEST_F(SharedConnection, TwoAssociationsShareOneConnection) {
  Standin standin({"-mux"});
  Member *first = open(standin, nullptr);
  ASSERT_NE(nullptr, first);
  Member *second = open(standin, first);
  // `second` is null on failure, so the code is read from the member that open() recorded.
  ASSERT_NE(nullptr, second) << members_.back()->control.nvccode;
  EXPECT_EQ(mux_of(first), mux_of(second));
  EXPECT_EQ(0, index_of(first));
  EXPECT_EQ(1, index_of(second));
  EXPECT_EQ(2, mux_of(first)->users);
  EXPECT_EQ(1, server_connections(standin.port()));
  // Requests cross: each reply reaches its own association.
  send(first, {0, 53, 0, 12});
  send(second, {0, 84, 0, 12});
  // Read in the opposite order to the sends, so a reply for `first` that arrives earlier must be
  // kept for it and not handed to `second`.
  EXPECT_EQ(Bytes({0, 84, 0, 0, 0, 12}), receive(second, 6));
  EXPECT_EQ(kVersionReply, receive(first, kVersionReply.size()));
  // The opener leaves first; the connection stays with the other.
  close_member(first);
  EXPECT_EQ(1, mux_of(second)->users);
  // The carrier role has to pass to the remaining association, because the one that opened the
  // connection has been freed.
  EXPECT_EQ(second->control.ascid, mux_of(second)->carrier);
  send(second, {0, 53, 0, 12});
  EXPECT_EQ(kVersionReply, receive(second, kVersionReply.size()));
  Member *third = open(standin, second);
  ASSERT_NE(nullptr, third);
  EXPECT_EQ(mux_of(second), mux_of(third));
  // Index 0 became free when `first` closed, yet the new member gets 2, the next after the 1 held
  // by `second`.
  EXPECT_EQ(2, index_of(third));  // sub-connections take 1 to 63
  send(third, {0, 53, 0, 12});
  EXPECT_EQ(kVersionReply, receive(third, kVersionReply.size()));
  EXPECT_EQ(1, server_connections(standin.port()));
}

TEST_F(SharedConnection, The65thAssociationGetsItsOwnConnection) {
  Standin standin({"-mux"});
  Member *first = open(standin, nullptr);
  ASSERT_NE(nullptr, first);
  // `first` holds index 0, so the loop starts at 1 and fills the remaining slots.
  for (int i = 1; i < SL_MUX_SLOTS; ++i) {
    Member *m = open(standin, first);
    ASSERT_NE(nullptr, m) << i;
    EXPECT_EQ(i, index_of(m));
  }
  EXPECT_EQ(SL_MUX_SLOTS, mux_of(first)->users);
  EXPECT_EQ(0, sl_can_share(first->control.ascid));
  Member *last = open(standin, first);
  ASSERT_NE(nullptr, last);
  EXPECT_NE(mux_of(first), mux_of(last));
  EXPECT_EQ(0, index_of(last));
  // members_ keeps opening order and nothing has been closed, so entry 40 is the association with
  // index 40 on the full connection.
  send(members_[40], {0, 53, 0, 12});
  send(last, {0, 53, 0, 12});
  EXPECT_EQ(kVersionReply, receive(last, kVersionReply.size()));
  EXPECT_EQ(kVersionReply, receive(members_[40], kVersionReply.size()));
  EXPECT_EQ(2, server_connections(standin.port()));
}

TEST_F(SharedConnection, ARefusedSubConnectionOpensItsOwn) {
  Standin standin({"-mux", "-solo"});
  Member *first = open(standin, nullptr);
  ASSERT_NE(nullptr, first);
  Member *second = open(standin, first);
  ASSERT_NE(nullptr, second) << members_.back()->control.nvccode;
  EXPECT_NE(mux_of(first), mux_of(second));
  // The refused attempt must not leave a user counted on the first connection.
  EXPECT_EQ(1, mux_of(first)->users);
  EXPECT_EQ(2, server_connections(standin.port()));
  send(second, {0, 53, 0, 12});
  EXPECT_EQ(kVersionReply, receive(second, kVersionReply.size()));
}

}  // namespace

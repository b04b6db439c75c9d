// The association services' request entry against the stand-in server:
// connect, data, interrupt, release and abort through nvc_request, the
// checks of the entry, and the debug dump.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_pipe.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/tests/standin_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kVersionReply = {0, 53, 0, 4, '9', '.', '4', '0', 0, 12};

class NvcRequests : public AssocDir {
 protected:
  void TearDown() override {
    if (nvc_global_state() != nullptr) {
      NvcControl c = fresh();
      NvcRequest r = {};
      r.type = NVC_SHUTDOWN;
      EXPECT_EQ(0, nvc_request(&c, &r));
    }
    AssocDir::TearDown();
  }
  static NvcControl fresh() {
    NvcControl c = {};
    c.flags = 1;
    c.timeout = -1;
    return c;
  }
  // NVC_INIT as the client issues it.
  int init(NvcControl *c) {
    names_ = {};
    names_.version = -1;
    names_.extra = -1;
    NvcRequest r = {};
    r.type = NVC_INIT;
    r.args.init.options = 0x15;
    r.args.init.default_word = 10;
    r.args.init.settings[1] = 100;
    r.args.init.protocol_count = 1;
    r.args.init.protocols = &names_;
    return nvc_request(c, &r);
  }
  void table(int port, const std::string &more = "") {
    write("zozudere", "standin onsoctcp 127.0.0.1 " + std::to_string(port) + "\n" + more);
  }
  // NVC_CONNECT to `name` with the control block `control_`.
  int connect(const char *name) {
    std::strcpy(params_.service, "dazizar");
    params_.version = version_;
    params_.family = family_;
    params_.names.version = -1;
    params_.names.extra = -1;
    connect_ = {};
    connect_.type = NVC_CONNECT;
    connect_.args.connect.name_kind = 3;
    connect_.args.connect.name = name;
    connect_.args.connect.retries = 2;
    connect_.args.connect.in_progress = &in_progress_;
    connect_.args.connect.params = &params_;
    connect_.args.connect.connect_options = &options_;
    return nvc_request(&control_, &connect_);
  }
  // Opens two associations to `name`, each on a fresh request block:
  // false at the first that fails, its code in control_.nvccode.
  bool connect_twice(const char *name, NvcAssoc *(&opened)[2]) {
    for (NvcAssoc *&assoc : opened) {
      control_ = fresh();
      if (connect(name) != 0) return false;
      assoc = control_.ascid;
    }
    return true;
  }
  rscbufctl *get_buffer() {
    NvcRequest r = {};
    r.type = NVC_GET_BUFFER;
    EXPECT_EQ(0, nvc_request(&control_, &r)) << control_.nvccode;
    return r.args.buffer.buffer;
  }
  int send(const Bytes &batch) {
    rscbufctl *buffer = get_buffer();
    if (buffer == nullptr) return -1;
    std::memcpy(buffer->p, batch.data(), batch.size());
    buffer->size = static_cast<uint32_t>(batch.size());
    NvcRequest r = {};
    r.type = NVC_SEND;
    r.args.data.has_buffer = -1;
    r.args.data.buffer = buffer;
    return nvc_request(&control_, &r);
  }
  Bytes collect(size_t want) {
    Bytes reply;
    while (reply.size() < want) {
      NvcRequest r = {};
      r.type = NVC_RECEIVE;
      r.args.data.has_buffer = -1;
      if (nvc_request(&control_, &r) != 0) break;
      EXPECT_EQ(-1, r.args.data.has_buffer);
      EXPECT_EQ(-1, r.args.data.buffer->type);
      reply.insert(reply.end(), r.args.data.buffer->p,
                   r.args.data.buffer->p + r.args.data.buffer->size);
    }
    return reply;
  }
  int simple(int type, int options = 0) {
    NvcRequest r = {};
    r.type = type;
    r.args.head.options = options;
    return nvc_request(&control_, &r);
  }
  std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  NvcControl control_ = fresh();
  NvcRequest connect_ = {};
  NetNames names_ = {};
  ConnectParams params_ = {};
  ConnectOptions options_ = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  int16_t in_progress_ = 0;
  char version_[8] = "7.23", family_[8] = "sqli";
  int32_t pack_block_[514] = {};
};

TEST_F(NvcRequests, TheEntryChecksTypeArgumentsAssociationAndState) {
  for (int type : {18, -1, 1000}) {
    NvcControl c = fresh();
    NvcRequest r = {};
    r.type = type;
    EXPECT_EQ(-1, nvc_request(&c, &r));
    EXPECT_EQ(NVC_ETYPE, c.nvccode) << type;
  }
  NvcRequest r = {};
  EXPECT_EQ(-1, nvc_request(nullptr, &r));
  NvcControl c = fresh();
  EXPECT_EQ(-1, nvc_request(&c, nullptr));
  EXPECT_EQ(NVC_EARGS, c.nvccode);
  // No association, or one that is not open yet.
  EXPECT_EQ(-1, simple(NVC_SEND));
  EXPECT_EQ(NVC_EBADASSOC, control_.nvccode);
  control_.ascid = reinterpret_cast<NvcAssoc *>(-1);
  EXPECT_EQ(-1, simple(NVC_RECEIVE));
  EXPECT_EQ(NVC_EBADASSOC, control_.nvccode);
  // Polling has no association to poll; the spare types do nothing.
  EXPECT_EQ(-1, simple(NVC_POLL));
  EXPECT_EQ(NVC_EBADASSOC, control_.nvccode);
  EXPECT_EQ(nullptr, control_.ascid);
  EXPECT_EQ(0, simple(NVC_NOP14));
  EXPECT_EQ(0, control_.nvccode);
  NvcAssoc *fresh_assoc = nvc_assoc_new(&control_, NVC_KIND_CONNECTION, nullptr);
  control_.ascid = fresh_assoc;
  control_.flags = 0;
  EXPECT_EQ(-1, simple(NVC_SEND));
  EXPECT_EQ(NVC_ESTATE, control_.nvccode);
  EXPECT_EQ(1, control_.flags);
  EXPECT_EQ(NVC_STATE_NEW, fresh_assoc->record->state);
  nvc_assoc_free(fresh_assoc);
}

TEST_F(NvcRequests, ConnectAskInformAndRelease) {
  StandinProcess standin;
  ASSERT_GT(standin.port(), 0);
  table(standin.port());
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  NvcRequest resolve = {};
  resolve.type = NVC_RESOLVE;
  resolve.args.resolve.name_kind = 3;
  resolve.args.resolve.name = "@standin";
  ASSERT_EQ(0, nvc_request(&control_, &resolve)) << control_.nvccode;
  ASSERT_NE(nullptr, resolve.args.resolve.entries);
  EXPECT_EQ(1, resolve.args.resolve.entries->count);
  EXPECT_STREQ("standin", resolve.args.resolve.entries->entries[0].server);
  ns_free_list(resolve.args.resolve.entries);
  ASSERT_EQ(0, connect("@standin")) << control_.nvccode << " " << control_.errstr;
  NvcAssoc *assoc = control_.ascid;
  EXPECT_EQ(assoc, connect_.args.connect.assoc);
  EXPECT_EQ(0, in_progress_);
  ASSERT_NE(nullptr, connect_.args.connect.reply_params);
  EXPECT_STREQ("9.40", connect_.args.connect.reply_params->version);
  EXPECT_EQ(1, nvc_global_state()->outgoing_count);
  EXPECT_EQ(assoc, nvc_global_state()->outgoing);
  // Information items: addresses, the transport's descriptors, and an
  // item that needs no association.
  struct Item {
    int code;
    const void *want;
  };
  const Item items[] = {{8, &assoc->options},
                        {3, &assoc->record->peer},
                        {7, &assoc->record->entry},
                        {2, &assoc->record->pf.names}};
  for (const Item &item : items) {
    void *answer = nullptr;
    NvcRequest info = {};
    info.type = NVC_INFO;
    info.args.info.item = item.code;
    info.args.info.value = &answer;
    ASSERT_EQ(0, nvc_request(&control_, &info)) << item.code;
    EXPECT_EQ(item.want, answer) << item.code;
  }
  EXPECT_STREQ("standin", assoc->record->entry.server);
  // The names in force are the association's, completed from its entry,
  // not the server's (which has no prefix).
  const NetNames &names = assoc->record->pf.names;
  EXPECT_STREQ("on", names.prefix);
  EXPECT_STREQ("soctcp", names.protocol);
  EXPECT_EQ(60, names.version);
  EXPECT_EQ(1, names.extra);
  int32_t fds[2] = {-5, -5};
  NvcRequest info = {};
  info.type = NVC_INFO;
  info.args.info.item = 12;
  info.args.info.value = fds;
  ASSERT_EQ(0, nvc_request(&control_, &info)) << control_.nvccode;
  EXPECT_GE(fds[0], 0);
  EXPECT_EQ(fds[0], fds[1]);
  NvcControl alone = fresh();
  void *answer = nullptr;
  info.args.info.item = 4;
  info.args.info.value = &answer;
  ASSERT_EQ(0, nvc_request(&alone, &info));
  EXPECT_EQ(10, *static_cast<int32_t *>(answer));
  // Data both ways.
  ASSERT_EQ(0, send({0, 53, 0, 12})) << control_.nvccode;
  EXPECT_EQ(kVersionReply, collect(kVersionReply.size()));
  ASSERT_EQ(0, send({0, 84, 0, 12}));
  EXPECT_EQ(Bytes({0, 84, 0, 0, 0, 12}), collect(6));
  // A release ends and destroys the association.
  ASSERT_EQ(0, simple(NVC_RELEASE)) << control_.nvccode;
  EXPECT_EQ(nullptr, control_.ascid);
  EXPECT_EQ(0, nvc_global_state()->outgoing_count);
  EXPECT_EQ(nullptr, nvc_global_state()->outgoing);
}

TEST_F(NvcRequests, ARefusedConnectStaysForTheCallerToAbort) {
  StandinProcess standin({"-user", "bob:secret"});
  table(standin.port());
  ASSERT_EQ(0, init(&control_));
  char bob[] = "bob", wrong[] = "wrong";
  params_.identity = 1;
  params_.user = bob;
  params_.password = wrong;
  EXPECT_EQ(-1, connect("@standin"));
  EXPECT_EQ(NVC_REFUSED, control_.nvccode);
  EXPECT_EQ(-952, control_.oserr);
  ASSERT_TRUE(nvc_assoc_valid(connect_.args.connect.assoc));
  EXPECT_EQ(NVC_STATE_FAILED, connect_.args.connect.assoc->record->state);
  // A user without a password is refused before any attempt.
  NvcControl other = control_;
  params_.password = nullptr;
  std::swap(other, control_);
  EXPECT_EQ(-1, connect("@standin"));
  EXPECT_EQ(-952, control_.nvccode);
  EXPECT_EQ(nullptr, control_.ascid);
  std::swap(other, control_);
  EXPECT_EQ(0, simple(NVC_ABORT));
  EXPECT_EQ(nullptr, control_.ascid);
  EXPECT_EQ(0, nvc_global_state()->outgoing_count);
}

TEST_F(NvcRequests, ASecondRequestOfASlotWaitsForTheFirst) {
  StandinProcess standin;
  table(standin.port());
  ASSERT_EQ(0, init(&control_));
  ASSERT_EQ(0, connect("@standin")) << control_.nvccode;
  NvcAssoc *assoc = control_.ascid;
  // An asynchronous receive that cannot finish at once stays outstanding.
  NvcControl first = control_;
  first.flags = 2;
  first.timeout = 0;
  NvcRequest receive = {};
  receive.type = NVC_RECEIVE;
  receive.args.data.has_buffer = -1;
  EXPECT_EQ(-1, nvc_request(&first, &receive));
  EXPECT_EQ(NVC_RUNNING, first.nvccode);
  EXPECT_EQ(NVC_WOULDBLOCK, assoc->record->slots[NVC_SLOT_RECEIVE].control.nvccode);
  NvcControl second = first;
  NvcRequest again = receive;
  EXPECT_EQ(-1, nvc_request(&second, &again));
  EXPECT_EQ(NVC_EBUSY, second.nvccode);
  // The abort waits for the receive, which then reports the abort.
  EXPECT_EQ(0, simple(NVC_ABORT)) << control_.nvccode;
  EXPECT_EQ(NVC_STATE_ABORTING, assoc->record->state);
  EXPECT_TRUE(nvc_assoc_valid(assoc));
  int result = -1;
  nvc_request_end(assoc, NVC_RECEIVE, &result);
  EXPECT_EQ(NVC_ABORTED, first.nvccode);
  EXPECT_EQ(0, first.oserr);
  EXPECT_EQ(nullptr, first.ascid);
  EXPECT_EQ(0, nvc_global_state()->outgoing_count);
}

TEST_F(NvcRequests, ConnectsThatMayShareUseOneConnection) {
  StandinProcess standin({"-mux"});
  ASSERT_GT(standin.port(), 0);
  table(standin.port(), "stmux onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + " m=1\n");
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  // The first opens the connection, the second joins it; an entry that
  // does not ask to share opens its own.
  NvcAssoc *opened[3] = {};
  const char *names[3] = {"@stmux", "@stmux", "@standin"};
  for (int i = 0; i < 3; ++i) {
    control_ = fresh();
    ASSERT_EQ(0, connect(names[i])) << i << ": " << control_.nvccode;
    opened[i] = control_.ascid;
  }
  ASSERT_NE(nullptr, opened[0]->session->mux);
  EXPECT_EQ(opened[0]->session->mux, opened[1]->session->mux);
  EXPECT_EQ(2, opened[0]->session->mux->users);
  EXPECT_EQ(1, opened[1]->session->index);
  EXPECT_NE(opened[0]->session->mux, opened[2]->session->mux);
  // Each carries its own requests, the sharer's first.
  for (int i : {1, 0, 2}) {
    control_ = fresh();
    control_.ascid = opened[i];
    ASSERT_EQ(0, send({0, 53, 0, 12})) << i;
    EXPECT_EQ(kVersionReply, collect(kVersionReply.size())) << i;
  }
  for (int i : {0, 1, 2}) {
    control_ = fresh();
    control_.ascid = opened[i];
    EXPECT_EQ(0, simple(NVC_RELEASE)) << i << ": " << control_.nvccode;
  }
  EXPECT_EQ(0, nvc_global_state()->outgoing_count);
}

TEST_F(NvcRequests, AnInterruptReachesTheSessionOfASubConnection) {
  StandinProcess standin({"-mux", "-slow"});
  ASSERT_GT(standin.port(), 0);
  table(standin.port(), "stmux onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + " m=1\n");
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  NvcAssoc *opened[2] = {};
  ASSERT_TRUE(connect_twice("@stmux", opened)) << control_.nvccode;
  ASSERT_EQ(1, opened[1]->session->index);
  // The sub-connection's request waits; the connection's opener carries
  // the interrupt, and the request it ends is the sub-connection's.
  control_.ascid = opened[1];
  ASSERT_EQ(0, send({0, 2, 0, 12}));
  control_ = fresh();
  control_.ascid = opened[0];
  ASSERT_EQ(0, simple(NVC_INTERRUPT)) << control_.nvccode;
  control_.ascid = opened[1];
  EXPECT_EQ(Bytes({0, 13, 0xFF, 0x2B, 0, 0, 0, 0, 0, 0, 0, 12}), collect(12));
}

// A child whose hand-off cannot be read (no descriptor, a closed one, or
// a record of the wrong size) is refused at its start.
TEST_F(NvcRequests, AHandOffThatCannotBeReadIsRefused) {
  auto pipe_holding = [](const void *bytes, size_t n) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(0, pipe(fds));
    EXPECT_EQ(static_cast<ssize_t>(n), ::write(fds[1], bytes, n));
    close(fds[1]);
    return std::to_string(fds[0]);
  };
  int closed[2] = {-1, -1};
  ASSERT_EQ(0, pipe(closed));
  close(closed[0]);
  close(closed[1]);
  const int32_t short_global[7] = {20};  // says 20 of its 28 bytes
  const int32_t short_record[3] = {99};  // says 99 of its 12 bytes
  struct Case {
    const char *variable;
    std::string value;
  };
  const Case cases[] = {
      {"NVC_G", "x"},
      {"NVC_G", "-1"},
      {"NVC_G", std::to_string(closed[0])},
      {"NVC_G", pipe_holding("abcde", 5)},
      {"NVC_G", pipe_holding(short_global, sizeof short_global)},
      {"NVC_C", pipe_holding(short_record, sizeof short_record)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    set(c.variable, c.value.c_str());
    NvcRequest r = {};
    r.type = NVC_INIT;
    r.args.init.options = 0x10015;
    r.args.init.protocol_count = 1;
    r.args.init.protocols = &names_;
    control_ = fresh();
    EXPECT_EQ(-1, nvc_request(&control_, &r));
    EXPECT_EQ(-25597, control_.nvccode);
    set(c.variable, "");
  }
}

TEST_F(NvcRequests, AConnectionHandedToAChildCarriesOn) {
  char host[257] = "";
  gethostname(host, sizeof host);
  StandinProcess standin({"-mux"});
  ASSERT_GT(standin.port(), 0);
  const std::string port = std::to_string(standin.port());
  struct Case {
    const char *name;
    std::string line;
    const char *prefix;  // of the association's names
  };
  // A socket, an engine's pipes, and a connection whose packets carry
  // the headers of a shared one.
  const Case cases[] = {
      {"socket", "standin onsoctcp 127.0.0.1 " + port + "\n", "on"},
      {"pipes", std::string("standin seipcpip ") + host + " " VORLA_STANDIN "\n", "se"},
      {"shared", "standin onsoctcp 127.0.0.1 " + port + " m=1\n", "on"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("zozudere", c.line);
    control_ = fresh();
    ASSERT_EQ(0, init(&control_)) << control_.nvccode;
    ASSERT_EQ(0, connect("@standin")) << control_.nvccode;
    const uint8_t flags = control_.ascid->session->flags;
    // The descriptors this process keeps for the child, and an engine's
    // pid, to be collected once the child is done.
    int32_t fds[2] = {-1, -1};
    TpInfoItem item = {100, fds};
    ASSERT_EQ(0, sl_transport_info(&control_, &item));
    const auto *engine =
        static_cast<const TpPipePrivate *>(control_.ascid->transport->endpoint.priv);
    const pid_t engine_pid =
        control_.ascid->transport->endpoint.protocol == 9 ? engine->peer_pid : 0;
    control_ = fresh();
    ASSERT_EQ(0, simple(NVC_SHUTDOWN, 1)) << control_.nvccode;
    EXPECT_EQ(nullptr, nvc_global_state());
    ASSERT_NE(nullptr, std::getenv("NVC_C"));
    EXPECT_NE(nullptr, std::getenv("NVC_G"));
    // The child starts the layer with the import and goes on talking.
    const char *prefix = c.prefix;
    EXPECT_TRUE(holds_in_child([this, flags, prefix] {
      NvcRequest r = {};
      r.type = NVC_INIT;
      r.args.init.options = 0x10015;
      r.args.init.protocol_count = 1;
      r.args.init.protocols = &names_;
      control_ = fresh();
      if (nvc_request(&control_, &r) != 0 || nvc_global_state()->outgoing_count != 1) return false;
      control_.ascid = nvc_global_state()->outgoing;
      if (control_.ascid->record->state != NVC_STATE_OPEN) return false;
      if (control_.ascid->session->flags != flags) return false;
      // The association's names came along, not the server's.
      void *names = nullptr;
      NvcRequest info = {};
      info.type = NVC_INFO;
      info.args.info.item = 2;
      info.args.info.value = &names;
      if (nvc_request(&control_, &info) != 0 ||
          std::strcmp(static_cast<const NetNames *>(names)->prefix, prefix) != 0)
        return false;
      if (send({0, 53, 0, 12}) != 0 || collect(kVersionReply.size()) != kVersionReply) return false;
      return simple(NVC_RELEASE) == 0;
    }));
    close(fds[0]);
    if (fds[1] != fds[0]) close(fds[1]);
    if (engine_pid > 0) {
      EXPECT_EQ(engine_pid, waitpid(engine_pid, nullptr, 0));
    }
    for (const char *name : {"NVC_G", "NVC_S", "NVC_C", "NVC_L"}) {
      const char *fd = std::getenv(name);
      if (fd != nullptr) close(std::atoi(fd));
      unsetenv(name);
    }
  }
}

TEST_F(NvcRequests, OnlyOneAssociationOfAKindIsHandedOff) {
  StandinProcess standin;
  ASSERT_GT(standin.port(), 0);
  table(standin.port());
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  for (int i = 0; i < 2; ++i) {
    control_ = fresh();
    ASSERT_EQ(0, connect("@standin")) << control_.nvccode;
  }
  control_ = fresh();
  EXPECT_EQ(-1, simple(NVC_SHUTDOWN, 1));
  EXPECT_EQ(-25548, control_.nvccode);
  EXPECT_EQ(2, nvc_global_state()->outgoing_count);
  EXPECT_EQ(nullptr, std::getenv("NVC_G"));
}

TEST_F(NvcRequests, AConnectionSharedWithOthersStaysHere) {
  StandinProcess standin({"-mux"});
  ASSERT_GT(standin.port(), 0);
  table(standin.port(), "stmux onsoctcp 127.0.0.1 " + std::to_string(standin.port()) + " m=1\n");
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  NvcAssoc *opened[2] = {};
  ASSERT_TRUE(connect_twice("@stmux", opened)) << control_.nvccode;
  ASSERT_EQ(opened[0]->session->mux, opened[1]->session->mux);
  NvcPack *pack = nvc_pack_new(0, 0, reinterpret_cast<char *>(pack_block_), sizeof pack_block_);
  ASSERT_NE(nullptr, pack);
  control_ = fresh();
  control_.ascid = opened[0];
  EXPECT_EQ(-1, pf_export(&control_, &opened[0]->record->pf, pack));
  EXPECT_EQ(-25548, control_.nvccode);
  nvc_pack_free(pack);
  // Both still talk over it.
  for (NvcAssoc *assoc : opened) {
    control_ = fresh();
    control_.ascid = assoc;
    ASSERT_EQ(0, send({0, 53, 0, 12}));
    EXPECT_EQ(kVersionReply, collect(kVersionReply.size()));
  }
}

TEST_F(NvcRequests, AnInterruptEndsTheRequest) {
  StandinProcess standin({"-slow"});
  table(standin.port());
  ASSERT_EQ(0, init(&control_));
  ASSERT_EQ(0, connect("@standin")) << control_.nvccode;
  ASSERT_EQ(0, send({0, 2, 0, 12}));
  ASSERT_EQ(0, simple(NVC_INTERRUPT)) << control_.nvccode;
  EXPECT_EQ(Bytes({0, 13, 0xFF, 0x2B, 0, 0, 0, 0, 0, 0, 0, 12}), collect(12));
  EXPECT_EQ(0, simple(NVC_RELEASE));
}

TEST_F(NvcRequests, AReleaseThatFailsIsFollowedByAnAbort) {
  StandinProcess standin({"-slow"});
  table(standin.port());
  ASSERT_EQ(0, init(&control_));
  ASSERT_EQ(0, connect("@standin")) << control_.nvccode;
  NvcAssoc *assoc = control_.ascid;
  // The stand-in waits for an interrupt and reads nothing more: the
  // connection fills until a send cannot go out without waiting.
  ASSERT_EQ(0, send({0, 2, 0, 12}));
  control_.timeout = 0;
  Bytes filler(4000, 0);
  int sends = 0;
  while (send(filler) == 0 && ++sends < 100000) {
  }
  ASSERT_EQ(NVC_WOULDBLOCK, control_.nvccode);
  NvcRequest release = {};
  release.type = NVC_RELEASE;
  release.args.data.has_buffer = -1;
  release.args.data.buffer = get_buffer();
  EXPECT_EQ(-1, nvc_request(&control_, &release));
  EXPECT_EQ(NVC_WOULDBLOCK, control_.nvccode);
  ASSERT_EQ(assoc, control_.ascid);
  EXPECT_EQ(NVC_STATE_FAILED, assoc->record->state);
  EXPECT_EQ(1, nvc_global_state()->outgoing_count);
  // A send is refused in that state; the abort ends it.
  EXPECT_EQ(-1, simple(NVC_INTERRUPT));
  EXPECT_EQ(NVC_ESTATE, control_.nvccode);
  EXPECT_EQ(0, simple(NVC_ABORT, NVC_OPT_ABORTIVE)) << control_.nvccode;
  EXPECT_EQ(nullptr, control_.ascid);
  EXPECT_EQ(0, nvc_global_state()->outgoing_count);
}

TEST_F(NvcRequests, AClosedPortIsTriedAgainWithinTheBudget) {
  std::string dump = dir_ + "/dump";
  set("TALMORANNVCDBG", ("EC:" + dump).c_str());
  table(1, "dead onsoctcp 127.0.0.1 " + std::to_string(closed_loopback_port()) + "\n");
  ASSERT_EQ(0, init(&control_)) << control_.nvccode;
  char bob[] = "bob", sesame[] = "sesame";
  params_.identity = 1;
  params_.user = bob;
  params_.password = sesame;
  control_.timeout = 2000;
  EXPECT_EQ(-1, connect("@dead"));
  EXPECT_EQ(-908, control_.nvccode);
  EXPECT_STREQ("dead", control_.errstr);
  EXPECT_EQ(nullptr, control_.ascid);
  EXPECT_EQ(nullptr, connect_.args.connect.assoc);
  EXPECT_EQ(0, in_progress_);
  // The dump names every attempt, and never the password.
  std::string text = read_file(dump);
  EXPECT_EQ(0u, text.find("NVC Debug Dump  version 6.0\nDump created on: "));
  int attempts = 0;
  for (size_t at = 0; (at = text.find("connect: server dead at", at)) != std::string::npos; ++at)
    ++attempts;
  EXPECT_GE(attempts, 2);
  EXPECT_NE(std::string::npos, text.find("nvccode -908"));
  EXPECT_EQ(std::string::npos, text.find("sesame"));
  struct stat st;
  ASSERT_EQ(0, stat(dump.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(NvcRequests, AWrongDebugSettingFailsTheStart) {
  set("TALMORANNVCDBG", "X");
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, init(&control_));
  EXPECT_EQ("Error: invalid option or category - X \n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(AL_EDEBUG, control_.nvccode);
  // A dump file is never written through a link someone left in its place.
  std::string target = write("target", "kept");
  std::string link = dir_ + "/dump";
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  set("TALMORANNVCDBG", ("E:" + link).c_str());
  testing::internal::CaptureStderr();
  NvcControl c = fresh();
  EXPECT_EQ(-1, init(&c));
  EXPECT_EQ("Error: can't open file - " + link + "\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(AL_EDEBUG, c.nvccode);
  EXPECT_EQ("kept", read_file(target));
}

// The server's side with both ends in the test: this process listens,
// accepts and confirms; a child process connects as the client does.
class NvcServerSide : public NvcRequests {
 protected:
  void SetUp() override {
    NvcRequests::SetUp();
    alarm(120);  // a lost peer must not hang the tests
    NvcControl c = fresh();
    ASSERT_EQ(0, init(&c)) << c.nvccode;
  }
  void TearDown() override {
    alarm(0);
    NvcRequests::TearDown();
  }
  // Listens on "@srv" at a port of the system's choice; "@client" then
  // names it for the child.
  int listen(int options = 0) {
    write("zozudere", "srv onsoctcp 127.0.0.1 0\n");
    listen_ = {};
    listen_.type = NVC_LISTEN;
    listen_.args.listen.options = options;
    listen_.args.listen.in_progress = &listening_;
    listen_.args.listen.name_kind = NS_NAME_TEXT;
    listen_.args.listen.service = "@srv";
    listen_.args.listen.version = -1;
    server_ = fresh();
    if (nvc_request(&server_, &listen_) != 0) return -1;
    const TransportConnection *t = listen_.args.listen.assoc->transport;
    int port = ntohs(t->endpoint.local.port);
    write("zozudere",
          "srv onsoctcp 127.0.0.1 0\nclient onsoctcp 127.0.0.1 " + std::to_string(port) + "\n");
    return port;
  }
  // The client's part, run in a child: its exit status tells whether it
  // held.
  pid_t client(const std::function<bool()> &part) {
    pid_t pid = fork();
    if (pid == 0) _exit(part() ? 0 : 1);
    return pid;
  }
  static bool held(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  int accept(int timeout = -1) {
    NvcRequest r = {};
    r.type = NVC_ACCEPT;
    r.args.accept.in_progress = &accepting_;
    server_ = fresh();
    server_.timeout = timeout;
    server_.ascid = listen_.args.listen.assoc;
    int result = nvc_request(&server_, &r);
    accepted_ = r.args.accept.assoc;
    return result;
  }
  int confirm(int code, int sqlcode, int version = -1) {
    ConnectReply status = {};
    status.subkind = 2;
    status.sqlcode = sqlcode;
    return confirm_with(code, status, version);
  }
  int confirm_with(int code, const ConnectReply &reply, int version) {
    std::strcpy(server_params_.service, "dazizar");
    server_params_.version = server_version_;
    server_params_.family = family_;
    server_params_.names.version = 60;
    server_params_.names.extra = 1;
    reply_ = reply;
    NvcRequest r = {};
    r.type = NVC_CONFIRM;
    r.args.confirm = {code, &server_params_, &reply_, version};
    server_ = fresh();
    server_.ascid = accepted_;
    return nvc_request(&server_, &r);
  }
  // A connect without the connection manager's retries, for a server
  // that closes at once: true when it failed.
  bool single_connect_fails() {
    PfState pf = {};
    return single_connect(&pf) != 0;
  }
  // The same into `pf`, whose reply a refusal keeps: the connect's result
  // (0 also when the name does not resolve).
  int single_connect(PfState *pf) {
    ServerEntryList *list = nullptr;
    NsName target = {NS_NAME_TEXT, "@client"};
    if (ns_resolve(&control_, 1, nullptr, &target, &list) != 0) return 0;
    std::strcpy(params_.service, "dazizar");
    params_.version = version_;
    params_.family = family_;
    params_.names.version = -1;
    params_.names.extra = -1;
    control_.ascid = nvc_assoc_new(&control_, NVC_KIND_CONNECTION, nullptr);
    PfConnectRequest request = {&params_, &options_, nullptr, &nvc_global_state()->process,
                                &list->entries[0]};
    return pf_connect(&control_, pf, &request);
  }
  // Stops the listener that `listen` made.
  int stop_listening(const NvcRequest &listen) {
    server_ = fresh();
    server_.ascid = listen.args.listen.assoc;
    NvcRequest r = listen;
    r.args.listen.options = 1;
    return nvc_request(&server_, &r);
  }
  int stop_listening() { return stop_listening(listen_); }
  // Adds a listener of sub-connections, "@srvmux"; "@client" asks to
  // share its connection.
  int listen_sub_connections(int port) {
    write("zozudere",
          "srv onsoctcp 127.0.0.1 0\nsrvmux onsqlmux 127.0.0.1 0\n"
          "client onsoctcp 127.0.0.1 " +
              std::to_string(port) + " m=1\n");
    mux_listen_ = listen_;
    mux_listen_.args.listen.service = "@srvmux";
    mux_listen_.args.listen.assoc = nullptr;
    server_ = fresh();
    return nvc_request(&server_, &mux_listen_);
  }
  int stop_sub_connections() { return stop_listening(mux_listen_); }
  // The client's part when its sub-connection is refused: it opens a
  // connection of its own instead, and asks each for the version.
  pid_t client_refused_its_sub_connection() {
    return client([this] {
      alarm(60);  // a refusal that never comes must not hold the child
      NvcAssoc *opened[2] = {};
      if (!connect_twice("@client", opened)) return false;
      if (opened[0]->session->mux == opened[1]->session->mux) return false;
      for (NvcAssoc *assoc : opened) {
        control_ = fresh();
        control_.ascid = assoc;
        if (send({0, 53, 0, 12}) != 0 || collect(kVersionReply.size()) != kVersionReply)
          return false;
      }
      return true;
    });
  }
  // The server's part of that: the second connection is accepted, and
  // both answer the version request.
  void answer_on_a_second_connection(NvcAssoc *first) {
    ASSERT_EQ(0, accept()) << server_.nvccode;
    NvcAssoc *second = accepted_;
    ASSERT_EQ(0, confirm(0, 0)) << server_.nvccode;
    EXPECT_NE(first->session->mux, second->session->mux);
    for (NvcAssoc *assoc : {first, second}) {
      control_ = fresh();
      control_.ascid = assoc;
      EXPECT_EQ(Bytes({0, 53, 0, 12}), collect(4));
      EXPECT_EQ(0, send(kVersionReply)) << control_.nvccode;
    }
  }
  // The client's sub-connection refused, the listener of sub-connections
  // stopping before its request comes or, when `queued`, once it waits in
  // the queue; then the client's connection of its own is accepted.
  void expect_sub_connection_refused(bool queued) {
    int port = listen();
    ASSERT_GT(port, 0) << server_.nvccode;
    ASSERT_EQ(0, listen_sub_connections(port)) << server_.nvccode;
    pid_t child = client_refused_its_sub_connection();
    ASSERT_EQ(0, accept()) << server_.nvccode;
    NvcAssoc *first = accepted_;
    ASSERT_EQ(0, confirm(0, 0)) << server_.nvccode;
    if (!queued) {
      ASSERT_EQ(0, stop_sub_connections()) << server_.nvccode;
    }
    // Without a listener the request is refused while this waits for
    // data; with one the receive waits until the request is queued.
    control_ = fresh();
    control_.ascid = first;
    if (!queued) control_.timeout = 500;
    NvcRequest r = {};
    r.type = NVC_RECEIVE;
    r.args.data.has_buffer = -1;
    EXPECT_EQ(-1, nvc_request(&control_, &r));
    EXPECT_EQ(NVC_WOULDBLOCK, control_.nvccode);
    if (queued) {
      ASSERT_EQ(0, stop_sub_connections()) << server_.nvccode;
    }
    answer_on_a_second_connection(first);
    EXPECT_TRUE(held(child));
    EXPECT_EQ(0, stop_listening());
  }
  // Accepts with the listener `listen` (the plain one when null).
  int accept_on(const NvcRequest &listen) {
    NvcRequest r = {};
    r.type = NVC_ACCEPT;
    r.args.accept.in_progress = &accepting_;
    server_ = fresh();
    server_.ascid = listen.args.listen.assoc;
    int result = nvc_request(&server_, &r);
    accepted_ = r.args.accept.assoc;
    return result;
  }
  NvcControl server_ = fresh();
  NvcRequest listen_ = {};
  NvcRequest mux_listen_ = {};
  NvcAssoc *accepted_ = nullptr;
  ConnectParams server_params_ = {};
  ConnectReply reply_ = {};
  int16_t listening_ = 0, accepting_ = 0;
  char server_version_[8] = "9.40";
};

TEST_F(NvcServerSide, AcceptsConfirmsAndCarriesData) {
  ASSERT_GT(listen(), 0) << server_.nvccode;
  EXPECT_EQ(NVC_KIND_LISTENER, listen_.args.listen.assoc->record->kind);
  pid_t child = client([this] {
    if (connect("@client") != 0 || send({0, 53, 0, 12}) != 0) return false;
    bool answered = collect(kVersionReply.size()) == kVersionReply;
    return answered && simple(NVC_RELEASE) == 0;
  });
  ASSERT_EQ(0, accept()) << server_.nvccode << " " << server_.oserr;
  ASSERT_NE(nullptr, accepted_);
  const NvcAssocRecord *r = accepted_->record;
  EXPECT_STREQ("dazizar", r->pf.reply.params.service);
  EXPECT_STREQ("7.23", r->pf.reply.params.version);
  EXPECT_EQ(static_cast<int32_t>(child), r->peer.pid);
  EXPECT_EQ(static_cast<int64_t>(getuid()), r->admitted_uid);
  EXPECT_EQ(0, accepting_);
  EXPECT_EQ(0, confirm(0, 0)) << server_.nvccode;
  EXPECT_EQ(NVC_STATE_OPEN, r->state);
  control_ = fresh();
  control_.ascid = accepted_;
  EXPECT_EQ(Bytes({0, 53, 0, 12}), collect(4));
  EXPECT_EQ(0, send(kVersionReply)) << control_.nvccode;
  // The client releases: nothing more comes.
  EXPECT_EQ(Bytes(), collect(1));
  EXPECT_EQ(0, simple(NVC_RELEASE)) << control_.nvccode;
  EXPECT_TRUE(held(child));
  EXPECT_EQ(0, stop_listening()) << server_.nvccode;
}

TEST_F(NvcServerSide, RefusalsReachTheClient) {
  ASSERT_GT(listen(), 0) << server_.nvccode;
  char stranger[] = "nobody-here", secret[] = "secret";
  // An unknown user is refused by the admission check.
  pid_t child = client([&] {
    params_.identity = 1;
    params_.user = stranger;
    params_.password = secret;
    return single_connect_fails();
  });
  EXPECT_EQ(-1, accept());
  EXPECT_EQ(NVC_IDENTITY, server_.nvccode);
  EXPECT_EQ(-951, server_.oserr);
  EXPECT_STREQ("nobody-here", server_.errstr);
  EXPECT_EQ(nullptr, accepted_);
  EXPECT_TRUE(held(child));
  // A refusal sent with the reply: the client reads the server's code.
  child = client([this] {
    return connect("@client") != 0 && control_.nvccode == NVC_REFUSED && control_.oserr == -952;
  });
  ASSERT_EQ(0, accept()) << server_.nvccode;
  EXPECT_EQ(0, confirm(NVC_REFUSED, -952)) << server_.nvccode;
  EXPECT_TRUE(held(child));
  // A version above the association's is no answer at all.
  child = client([this] { return single_connect_fails(); });
  ASSERT_EQ(0, accept()) << server_.nvccode;
  EXPECT_EQ(-1, confirm(0, 0, 61));
  EXPECT_EQ(-25549, server_.nvccode);
  EXPECT_TRUE(held(child));
  EXPECT_EQ(0, stop_listening());
}

// A peer older than version 60 gets its list as SQLI messages.
TEST_F(NvcServerSide, AnOldPeerGetsItsList) {
  ASSERT_GT(listen(), 0) << server_.nvccode;
  pid_t child = client([this] {
    options_.mode = PF_MODE_LIST;
    PfState pf = {};
    if (single_connect(&pf) != -1 || control_.nvccode != NVC_REFUSED) return false;
    const ConnectReply &list = pf.reply.reply;
    return list.subkind == 1 && list.count == 2 && std::strcmp(list.texts[0], "alpha") == 0 &&
           std::strcmp(list.texts[1], "beta") == 0;
  });
  ASSERT_EQ(0, accept()) << server_.nvccode;
  char alpha[] = "alpha", beta[] = "beta";
  char *texts[] = {alpha, beta};
  ConnectReply list = {};
  list.subkind = 1;
  list.count = 2;
  list.texts = texts;
  EXPECT_EQ(0, confirm_with(0, list, 0)) << server_.nvccode;
  EXPECT_TRUE(held(child));
  EXPECT_EQ(0, stop_listening());
}

TEST_F(NvcServerSide, BadFirstPacketsAreRefused) {
  int port = listen();
  ASSERT_GT(port, 0) << server_.nvccode;
  struct Case {
    const char *name;
    std::string bytes;
    int code;
  };
  const Case cases[] = {
      {"no header",
       std::string("zz\x00\x05"
                   "zzzzzzzz",
                   12),
       -408},
      {"a data header first",
       std::string("\x00\x0a\x06\x00\x00\x00"
                   "abcd",
                   10),
       -408},
      {"cut short",
       std::string("\x00\x40\x01\x3c\x00\x00"
                   "ab",
                   8),
       -27001},
      {"nothing at all", "", -27001},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address));
    ASSERT_EQ(static_cast<ssize_t>(c.bytes.size()), ::write(fd, c.bytes.data(), c.bytes.size()));
    if (c.name[0] == 'c') shutdown(fd, SHUT_WR);
    EXPECT_EQ(-1, accept(200));
    EXPECT_EQ(c.code, server_.nvccode);
    EXPECT_EQ(nullptr, accepted_);
    EXPECT_EQ(0, nvc_global_state()->accepted_count);
    close(fd);
  }
  EXPECT_EQ(0, stop_listening());
}

TEST_F(NvcServerSide, AWrongListenOptionIsRefused) {
  EXPECT_EQ(-1, listen(4));
  EXPECT_EQ(-25564, server_.nvccode);
  EXPECT_EQ(nullptr, listen_.args.listen.assoc);
  EXPECT_EQ(0, nvc_global_state()->listener_count);
}

TEST_F(NvcServerSide, SubConnectionsShareTheAcceptedConnection) {
  int port = listen();
  ASSERT_GT(port, 0) << server_.nvccode;
  ASSERT_EQ(0, listen_sub_connections(port)) << server_.nvccode;
  // The client opens one connection and a sub-connection over it, then
  // asks for the version on each, the sub-connection first.
  pid_t child = client([this] {
    NvcAssoc *opened[2] = {};
    if (!connect_twice("@client", opened)) return false;
    if (opened[0]->session->mux != opened[1]->session->mux) return false;
    for (NvcAssoc *assoc : {opened[1], opened[0]}) {
      control_ = fresh();
      control_.ascid = assoc;
      if (send({0, 53, 0, 12}) != 0 || collect(kVersionReply.size()) != kVersionReply) return false;
    }
    for (NvcAssoc *assoc : opened) {
      control_ = fresh();
      control_.ascid = assoc;
      if (simple(NVC_RELEASE) != 0) return false;
    }
    return true;
  });
  ASSERT_EQ(0, accept()) << server_.nvccode;
  NvcAssoc *first = accepted_;
  ASSERT_EQ(0, confirm(0, 0)) << server_.nvccode;
  EXPECT_EQ(SL_HEADERS | SL_SHARED, first->session->flags);
  // The sub-connection's request is what comes first: it waits for its
  // accept on the other listener.
  control_ = fresh();
  control_.ascid = first;
  NvcRequest r = {};
  r.type = NVC_RECEIVE;
  r.args.data.has_buffer = -1;
  EXPECT_EQ(-1, nvc_request(&control_, &r));
  EXPECT_EQ(NVC_WOULDBLOCK, control_.nvccode);
  ASSERT_EQ(0, accept_on(mux_listen_)) << server_.nvccode;
  NvcAssoc *second = accepted_;
  EXPECT_EQ(first->session->mux, second->session->mux);
  EXPECT_EQ(1, second->session->index);
  EXPECT_EQ(nullptr, second->transport);
  EXPECT_STREQ("dazizar", second->record->pf.reply.params.service);
  EXPECT_EQ(static_cast<int64_t>(getuid()), second->record->admitted_uid);
  EXPECT_EQ(2, nvc_global_state()->accepted_count);
  ASSERT_EQ(0, confirm(0, 0)) << server_.nvccode;
  // No further request waits: the queue is empty.
  EXPECT_EQ(-1, accept_on(mux_listen_));
  EXPECT_EQ(-27003, server_.nvccode);
  for (NvcAssoc *assoc : {second, first}) {
    control_ = fresh();
    control_.ascid = assoc;
    EXPECT_EQ(Bytes({0, 53, 0, 12}), collect(4));
    EXPECT_EQ(0, send(kVersionReply)) << control_.nvccode;
  }
  EXPECT_TRUE(held(child));
  for (NvcAssoc *assoc : {first, second}) {
    control_ = fresh();
    control_.ascid = assoc;
    EXPECT_EQ(0, simple(NVC_ABORT)) << control_.nvccode;
  }
  EXPECT_EQ(0, nvc_global_state()->accepted_count);
  EXPECT_EQ(0, stop_listening()) << server_.nvccode;
  EXPECT_EQ(0, stop_sub_connections()) << server_.nvccode;
}

// The second association is refused its sub-connection and opens a
// connection of its own; both then talk.
TEST_F(NvcServerSide, ASubConnectionNobodyListensForIsRefused) {
  expect_sub_connection_refused(false);
}

// A request already queued when its listener stops is refused like one
// nobody listens for: the client's sub-connection does not wait for ever.
TEST_F(NvcServerSide, AQueuedSubConnectionIsRefusedWhenItsListenerStops) {
  expect_sub_connection_refused(true);
}

TEST_F(NvcServerSide, WithoutAListenerOfSubConnectionsTheyAreRefused) {
  int port = listen();
  ASSERT_GT(port, 0) << server_.nvccode;
  write("zozudere",
        "srv onsoctcp 127.0.0.1 0\nclient onsoctcp 127.0.0.1 " + std::to_string(port) + " m=1\n");
  // The connection keeps no headers, so the client opens a second one.
  pid_t child = client([this] {
    NvcAssoc *opened[2] = {};
    if (!connect_twice("@client", opened)) return false;
    return opened[0]->session->mux != opened[1]->session->mux || opened[0]->session->mux == nullptr;
  });
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(0, accept()) << i << ": " << server_.nvccode;
    EXPECT_EQ(0, accepted_->session->flags);
    EXPECT_EQ(nullptr, accepted_->session->mux);
    ASSERT_EQ(0, confirm(0, 0)) << server_.nvccode;
  }
  EXPECT_TRUE(held(child));
  EXPECT_EQ(0, stop_listening());
}

}  // namespace

// The association services' request entry against the stand-in server:
// connect, data, interrupt, release and abort through nvc_request, the
// checks of the entry, and the debug dump.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/tests/assoc_fixture.h"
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
  const Item items[] = {
      {8, &assoc->options}, {3, &assoc->record->peer}, {7, &assoc->record->entry}};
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

}  // namespace

// Associations over two pipes to an engine the client starts.
#include "sqlclient/assoc/tp_pipe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/children.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/child_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The host part of the addresses the pipe transport should accept. It has to be the name the
// machine itself goes by, since another host is refused with TP_EBADADDR.
std::string host_name() {
  char host[257];
  gethostname(host, sizeof host);
  return host;
}

// One association and its control block.
struct Engine {
  NvcControl control = {};
  ServerEntry entry = {};
  std::string address;
  char server[8] = "eng";
  // Starts no program yet. The address, such as "myhost|/bin/cat|ipcpip", stays a plain string
  // until start() reads it, so a test can replace it first.
  explicit Engine(const std::string &program) {
    control.flags = 1;
    // -1 lets a receive wait for data. The polling tests set 0 once the engine is started, and a
    // receive that finds nothing then fails with TP_WOULDBLOCK.
    control.timeout = -1;
    control.ascid = nvc_assoc_new(&control, NVC_KIND_CONNECTION, nullptr);
    address = host_name() + "|" + program + "|ipcpip";
    // Points into this object's own array, so the entry is good only as long as the Engine stays
    // where it was built.
    entry.server = server;
  }
  ~Engine() {
    // A start that failed early may have left no transport to close. The close works through
    // control.ascid, so it has to come before the free.
    if (control.ascid->transport != nullptr) sl_transport_close(&control, 9);
    nvc_assoc_free(control.ascid);
  }
  int start() {
    TpConnectRequest request = {1, address.c_str(), &entry};
    return sl_transport_connect(&control, &request);
  }
};

class PipeTransport : public AssocDir {};

TEST_F(PipeTransport, ReachesTheStandInAsAnEngine) {
  // The fields are the name looked up as "@eng", the protocol, the host and, where a service would
  // stand, the program to start.
  write("zozudere", "eng seipcpip " + host_name() + " " VORLA_STANDIN "\n");
  NvcControl control = {};
  control.flags = 1;
  control.timeout = -1;
  NsName target = {NS_NAME_TEXT, "@eng"};
  ServerEntryList *list = nullptr;
  ASSERT_EQ(0, ns_resolve(&control, 1, nullptr, &target, &list)) << control.nvccode;
  control.ascid = nvc_assoc_new(&control, NVC_KIND_CONNECTION, nullptr);
  ConnectParams params = {};
  std::strcpy(params.service, "dazizar");
  char version[] = "7.23", family[] = "sqli";
  params.version = version;
  params.family = family;
  params.names.version = -1;
  params.names.extra = -1;
  ConnectOptions options = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  PfConnectRequest request = {&params, &options, nullptr, nullptr, &list->entries[0]};
  PfState pf = {};
  ASSERT_EQ(0, pf_connect(&control, &pf, &request)) << control.nvccode;
  EXPECT_STREQ("9.40", pf.reply.params.version);
  rscbufctl *buffer = nullptr;
  ASSERT_EQ(0, nvc_buffer_take(control.ascid, NVC_BUF_SEND, &buffer));
  // Two 16-bit numbers, high byte first: 53 and 12. The reply expected below repeats the 53, gives
  // a 4 and the four characters "9.40", and ends with 12, so it has 2 + 2 + 4 + 2 = 10 bytes.
  const uint8_t batch[] = {0, 53, 0, 12};
  std::memcpy(buffer->p, batch, sizeof batch);
  buffer->size = sizeof batch;
  ASSERT_EQ(0, sl_send(&control, buffer));
  Bytes reply;
  // The reply may come in several buffers, so they are gathered until 10 bytes are there. A failed
  // receive leaves the loop, and the comparison then reports what did arrive.
  while (reply.size() < 10) {
    rscbufctl *got = nullptr;
    if (sl_receive(&control, &got) != 0) break;
    reply.insert(reply.end(), got->p, got->p + got->size);
  }
  EXPECT_EQ(Bytes({0, 53, 0, 4, '9', '.', '4', '0', 0, 12}), reply);
  // The connection is released while its association still exists. The list goes last because the
  // connect request pointed at its first entry.
  EXPECT_EQ(0, pf_release(&control, &pf, 9));
  pf_message_free(&pf.reply);
  nvc_assoc_free(control.ascid);
  ns_free_list(list);
}

// Three ways to be refused before an engine runs: a host that is not this one, a program that does
// not exist, and an empty host field. Only the missing program has its path checked in errstr.
TEST_F(PipeTransport, RefusesOtherHostsAndMissingPrograms) {
  Engine far("/bin/cat");
  far.address = "far.invalid|/bin/cat|ipcpip";
  EXPECT_EQ(-1, far.start());
  EXPECT_EQ(TP_EBADADDR, far.control.nvccode);
  Engine missing(dir_ + "/no-such-engine");
  EXPECT_EQ(-1, missing.start());
  EXPECT_EQ(TP_ENOPROGRAM, missing.control.nvccode);
  EXPECT_EQ(dir_ + "/no-such-engine", missing.control.errstr);
  Engine bad("x");
  bad.address = "|x|ipcpip";
  EXPECT_EQ(-1, bad.start());
  EXPECT_EQ(TP_EBADADDR, bad.control.nvccode);
}

TEST_F(PipeTransport, WritesLongBuffersWholeAndReadsThemBack) {
  // An engine that echoes its input, whatever its arguments.
  Engine cat(write("echo-engine", "#!/bin/sh\nexec cat\n", 0700));
  ASSERT_EQ(0, cat.start()) << cat.control.nvccode;
  std::string data(10000, '\0');
  // 253 divides no power of two, so a block lost or repeated at a buffer boundary shifts the
  // values: 4096 bytes further on they are off by 4096 % 253 = 48.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 253);
  // The descriptor covers the test's own string instead of a buffer from nvc_buffer_take, which
  // lets one send carry all 10000 bytes.
  rscbufctl own = {data.data(), static_cast<uint32_t>(data.size()), -2, nullptr,
                   data.data(), static_cast<int32_t>(data.size()),  0};
  ASSERT_EQ(0, sl_transport_send(&cat.control, &own));
  EXPECT_EQ(0u, own.size);  // a descriptor of type -2 is left as the send left it
  std::string back;
  while (back.size() < data.size()) {
    rscbufctl *got = nullptr;
    if (sl_transport_recv(&cat.control, &got) != 0) break;
    back.append(got->p, got->size);
    // The bytes are copied out before this, since the buffer belongs to the association again
    // afterwards.
    nvc_buffer_put(cat.control.ascid, NVC_BUF_RECEIVE, got);
  }
  EXPECT_TRUE(back == data);
}

TEST_F(PipeTransport, CarriesAMegabyteEachWay) {
  Engine cat(write("echo-engine", "#!/bin/sh\nexec cat\n", 0700));
  ASSERT_EQ(0, cat.start()) << cat.control.nvccode;
  std::string data(1 << 20, '\0');
  // Pieces differ from one another, so swapped or repeated ones are seen: the first begins with 7,
  // the second, at 32768, with 18.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 31 + 7) % 251);
  // In pieces the echo's pipe holds, each read back before the next.
  const size_t piece = 32768;
  std::string back;
  // One thread both sends and receives. Were the megabyte sent whole, cat would block on its full
  // output pipe and stop reading, and the send would then block too. 1048576 / 32768 gives 32
  // rounds.
  for (size_t at = 0; at < data.size(); at += piece) {
    rscbufctl own = {data.data() + at, static_cast<uint32_t>(piece), -2, nullptr,
                     data.data() + at, static_cast<int32_t>(piece),  0};
    ASSERT_EQ(0, sl_transport_send(&cat.control, &own)) << cat.control.nvccode;
    // `back` holds all rounds so far, so the goal is a running total: 32768 bytes after the first
    // round, 65536 after the second.
    while (back.size() < at + piece) {
      rscbufctl *got = nullptr;
      ASSERT_EQ(0, sl_transport_recv(&cat.control, &got)) << cat.control.nvccode;
      back.append(got->p, got->size);
      nvc_buffer_put(cat.control.ascid, NVC_BUF_RECEIVE, got);
    }
  }
  EXPECT_TRUE(back == data);
}

// The program exits at once and closes its end of the pipe, after which reads return zero bytes. A
// polling receive reports the first of these as TP_WOULDBLOCK and only later gives up with
// TP_EREAD.
TEST_F(PipeTransport, PollingSeesAnEndedEngineAfterZeroReads) {
  Engine done("/bin/true");
  ASSERT_EQ(0, done.start()) << done.control.nvccode;
  done.control.timeout = 0;
  int would_block = 0;
  rscbufctl *got = nullptr;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // TP_WOULDBLOCK alone keeps the loop going. The deadline turns an end that is never noticed into
  // a failed expectation instead of a hang.
  while (sl_transport_recv(&done.control, &got) != 0 && done.control.nvccode == TP_WOULDBLOCK &&
         std::chrono::steady_clock::now() < deadline)
    ++would_block;
  EXPECT_EQ(TP_EREAD, done.control.nvccode);
  // A lower bound, because polls made before the program had exited are counted as well.
  EXPECT_GE(would_block, TP_ZERO_READS);
}

// What the system refuses comes back as the transport's own code: no
// descriptor left for the pipes, and a write to an engine that has ended.
TEST_F(PipeTransport, SystemRefusalsGiveTheirCodes) {
  // Running out of descriptors and ignoring a signal both affect a whole process, so these checks
  // go through holds_in_child.
  EXPECT_TRUE(holds_in_child([] {
    Engine cat("/bin/cat");
    // The order matters: the descriptors are used up first, so that start() is what meets the
    // shortage.
    return no_more_descriptors() && cat.start() == -1 && cat.control.nvccode == TP_ESPAWN;
  }));
  EXPECT_TRUE(holds_in_child([] {
    // By default, writing to a pipe without a reader kills the process with SIGPIPE. Ignored, the
    // write fails with an error that the transport can turn into TP_EWRITE.
    signal(SIGPIPE, SIG_IGN);
    Engine done("/bin/true");
    if (done.start() != 0) return false;
    done.control.timeout = 0;
    rscbufctl *got = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sl_transport_recv(&done.control, &got) != 0 && done.control.nvccode == TP_WOULDBLOCK &&
           std::chrono::steady_clock::now() < deadline) {
    }
    // TP_EREAD shows that the engine is gone. A send made earlier could still land in the pipe and
    // succeed.
    if (done.control.nvccode != TP_EREAD) return false;
    char data[16] = {};
    rscbufctl own = {data, sizeof data, -2, nullptr, data, sizeof data, 0};
    return sl_transport_send(&done.control, &own) == -1 && done.control.nvccode == TP_EWRITE;
  }));
}

TEST_F(PipeTransport, EndedEnginesLeaveNoZombies) {
  // Comes before the first engine, so that the end of each one can be noticed.
  platform_child_signals_install();
  for (int i = 0; i < 100; ++i) {
    Engine engine("/bin/true");
    ASSERT_EQ(0, engine.start()) << engine.control.nvccode;
    // 100 engines are started but no more than 64 may be watched at a time, so ended ones have to
    // leave the watch while the loop still runs.
    EXPECT_LE(platform_child_watch_count(), 64);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (platform_child_watch_count() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0, platform_child_watch_count());
  int status = 0;
  // With WNOHANG, waitpid gives a process id only for an ended child not yet collected. 0 means
  // children still running and -1 no children, and both pass.
  EXPECT_LE(waitpid(-1, &status, WNOHANG), 0);  // no ended child left to collect
  EXPECT_EQ(1, cli_sigchld_mode(1));
}

}  // namespace

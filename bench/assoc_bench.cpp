// Associations to the stand-in database server: version requests (53) over
// TCP, over two pipes to an engine the client starts and through the
// stand-in's shared memory, whole connect-version-release cycles, and 64
// associations sharing one connection against 64 connections, each timed
// per round trip, and 1 MB each way with the socket calls it took. The
// embedded-SQL connection's trips and the anchor on a real server are in
// esql_trip_bench.cpp.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_os.h"

#ifdef VORLA_STANDIN

#include "sqlclient/tests/standin_process.h"

namespace {

using Standin = StandinProcess;

// One open association to the server entry.
struct Association {
  NvcControl control = {};
  PfState pf = {};
  ConnectParams params = {};
  ConnectOptions options = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  char version[8] = "7.23", family[8] = "sqli";
  bool open = false;
  explicit Association(ServerEntry *entry, NvcAssoc *share = nullptr) {
    control.flags = 1;
    control.timeout = -1;
    control.ascid = nvc_assoc_new(&control, NVC_KIND_CONNECTION, nullptr);
    std::strcpy(params.service, "dazizar");
    params.version = version;
    params.family = family;
    params.names.version = -1;
    params.names.extra = -1;
    PfConnectRequest request = {&params, &options, nullptr, nullptr, entry};
    open = control.ascid != nullptr && pf_connect_shared(&control, &pf, &request, share) == 0;
  }
  ~Association() {
    if (control.ascid != nullptr) {
      pf_release(&control, &pf, open ? 9 : 10);
      nvc_assoc_free(control.ascid);
    }
    pf_message_free(&pf.reply);
  }
  // One version request and its reply: true when the reply came whole.
  bool version_trip() { return send_version() && receive_version(); }
  bool send_version() {
    rscbufctl *buffer = nullptr;
    if (nvc_buffer_take(control.ascid, NVC_BUF_SEND, &buffer) != 0) return false;
    const uint8_t batch[] = {0, 53, 0, 12};
    std::memcpy(buffer->p, batch, sizeof batch);
    buffer->size = sizeof batch;
    return sl_send(&control, buffer) == 0;
  }
  bool receive_version() {
    for (uint32_t got = 0; got < 10;) {
      rscbufctl *reply = nullptr;
      if (sl_receive(&control, &reply) != 0) return false;
      got += reply->size;
    }
    return true;
  }
};

std::string host_name() {
  char host[257] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

enum Road { kTcp, kPipes, kSharedMemory };

// The stand-in for a road: listening on TCP, or publishing a shared-memory
// server of this process's own name (the pipes start their own).
std::vector<std::string> standin_args(Road road) {
  if (road != kSharedMemory) return {};
  return {"-shm", "vpb" + std::to_string(getpid())};
}

// A server entry of the stand-in: over TCP at its port, as an engine, or
// through its shared memory.
struct Entry {
  ServerEntry entry = {};
  std::string address;
  char server[8] = "standin";
  Entry(const Standin &standin, Road road) {
    static const char *const kProtocols[] = {"soctcp", "ipcpip", "ipcshm"};
    if (road == kTcp) address = "127.0.0.1|" + std::to_string(standin.port()) + "|soctcp";
    if (road == kPipes) address = host_name() + "|" VORLA_STANDIN "|ipcpip";
    if (road == kSharedMemory)
      address = host_name() + "|vpb" + std::to_string(getpid()) + "|ipcshm";
    std::strcpy(entry.prefix, road == kPipes ? "se" : "on");
    std::strcpy(entry.protocol, kProtocols[road]);
    entry.server = server;
    entry.address = address.data();
    entry.options.keepalive = 1;
    // The stand-in admits its own user without a password.
    entry.identity_kind = 1;
    entry.user = const_cast<char *>(cli_login_name());
  }
};

void version_requests(benchmark::State &state, Road road) {
  Standin standin(standin_args(road));
  Entry entry(standin, road);
  Association association(&entry.entry);
  if (!association.open) {
    state.SkipWithError("no association to the stand-in");
    return;
  }
  for (auto _ : state) {
    if (!association.version_trip()) {
      state.SkipWithError("the version request failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_VersionRequestTcp(benchmark::State &state) { version_requests(state, kTcp); }
void BM_VersionRequestPipe(benchmark::State &state) { version_requests(state, kPipes); }
void BM_VersionRequestShm(benchmark::State &state) { version_requests(state, kSharedMemory); }
BENCHMARK(BM_VersionRequestTcp)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VersionRequestPipe)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VersionRequestShm)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_ConnectVersionRelease(benchmark::State &state) {
  Standin standin;
  Entry entry(standin, kTcp);
  for (auto _ : state) {
    Association association(&entry.entry);
    if (!association.open || !association.version_trip()) {
      state.SkipWithError("the cycle failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectVersionRelease)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// 64 associations each send a version request, then each reads its reply:
// over one shared connection, or over 64 connections.
void sixty_four_associations(benchmark::State &state, bool shared) {
  Standin standin({"-mux"});
  Entry entry(standin, kTcp);
  entry.entry.options.multiplex = shared ? 1 : 0;
  std::vector<std::unique_ptr<Association>> all;
  for (int i = 0; i < 64; ++i) {
    NvcAssoc *base = shared && i > 0 ? all[0]->control.ascid : nullptr;
    all.push_back(std::make_unique<Association>(&entry.entry, base));
    if (!all.back()->open) {
      state.SkipWithError("no association to the stand-in");
      return;
    }
  }
  for (auto _ : state) {
    bool ok = true;
    for (auto &a : all) ok = ok && a->send_version();
    for (auto &a : all) ok = ok && a->receive_version();
    if (!ok) {
      state.SkipWithError("a version request failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

void BM_SixtyFourShared(benchmark::State &state) { sixty_four_associations(state, true); }
void BM_SixtyFourConnections(benchmark::State &state) { sixty_four_associations(state, false); }
BENCHMARK(BM_SixtyFourShared)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixtyFourConnections)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Socket calls of the process, counted while a benchmark asks: the
// transport's send() and recv() reach these before the C library's.
bool count_calls = false;
long send_calls = 0, recv_calls = 0;

}  // namespace

extern "C" ssize_t send(int fd, const void *data, size_t n, int flags) {
  if (count_calls) ++send_calls;
  return syscall(SYS_sendto, fd, data, n, flags, nullptr, 0);
}

extern "C" ssize_t recv(int fd, void *data, size_t n, int flags) {
  if (count_calls) ++recv_calls;
  return syscall(SYS_recvfrom, fd, data, n, flags, nullptr, nullptr);
}

namespace {

// 1 MB to an echoing stand-in and back, a buffer at a time: each buffer
// is one send() and its echo comes back in as few recv() as the kernel
// hands it over.
void megabyte_each_way(benchmark::State &state, Road road) {
  std::vector<std::string> args = standin_args(road);
  args.push_back("-echo");
  Standin standin(args);
  Entry entry(standin, road);
  // The shared-memory stand-in echoes from the start: a direct connection,
  // without connection packets.
  if (road == kSharedMemory) std::strcpy(entry.entry.prefix, "dr");
  Association association(&entry.entry);
  if (!association.open) {
    state.SkipWithError("no association to the stand-in");
    return;
  }
  constexpr long kMegabyte = 1 << 20;
  long buffers = 0;
  send_calls = recv_calls = 0;
  count_calls = true;
  for (auto _ : state) {
    for (long sent = 0; sent < kMegabyte;) {
      rscbufctl *buffer = nullptr;
      if (nvc_buffer_take(association.control.ascid, NVC_BUF_SEND, &buffer) != 0) {
        count_calls = false;
        state.SkipWithError("no buffer to send");
        return;
      }
      uint32_t n = static_cast<uint32_t>(std::min<long>(buffer->size, kMegabyte - sent));
      std::memset(buffer->p, 'x', n);
      buffer->size = n;
      if (pf_send(&association.control, &association.pf, -1, buffer) != 0) {
        count_calls = false;
        state.SkipWithError("the send failed");
        return;
      }
      ++buffers;
      sent += n;
      for (uint32_t back = 0; back < n;) {
        rscbufctl *reply = nullptr;
        int16_t has_reply = 0;
        if (pf_receive(&association.control, &association.pf, &has_reply, &reply) != 0) {
          count_calls = false;
          state.SkipWithError("the echo failed");
          return;
        }
        back += reply->size;
        // A direct connection hands out the transport's own buffer.
        if (association.pf.version == -1)
          nvc_buffer_put(association.control.ascid, NVC_BUF_RECEIVE, reply);
      }
    }
  }
  count_calls = false;
  double iterations = static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * 2 * kMegabyte);
  state.counters["buffers"] = static_cast<double>(buffers) / iterations;
  state.counters["send_calls"] = static_cast<double>(send_calls) / iterations;
  state.counters["recv_calls"] = static_cast<double>(recv_calls) / iterations;
}

void BM_MegabyteEachWayTcp(benchmark::State &state) { megabyte_each_way(state, kTcp); }
void BM_MegabyteEachWayShm(benchmark::State &state) { megabyte_each_way(state, kSharedMemory); }
BENCHMARK(BM_MegabyteEachWayTcp)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MegabyteEachWayShm)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

#endif

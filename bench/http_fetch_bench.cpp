// Fetching a 50 MB document from a loopback HTTP server (the tests' python3
// server) through a URL stream, against curl fetching the same document:
// five runs of each, side by side, and the ratio of their medians as a
// counter. The stream's wait polls the socket; between polls it checks the
// interrupt keys, whose lateness is the p95 "poll gap" counter.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"

extern char **environ;

namespace {

constexpr int DOCUMENT_BYTES = 50 << 20;
constexpr int RUNS = 5;

using Clock = std::chrono::steady_clock;

// The server, started by process id; its port from its first line.
struct Server {
  pid_t pid = -1;
  int port = 0;
  bool start() {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string script = VORLA_SOURCE_DIR "/extern/tests/data/http_server.py";
    const std::string size = std::to_string(DOCUMENT_BYTES);
    char *argv[] = {const_cast<char *>("python3"), const_cast<char *>(script.c_str()),
                    const_cast<char *>(size.c_str()), nullptr};
    const int failed = posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (!failed && poll(&p, 1, 20000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port = line.empty() ? 0 : std::stoi(line);
    return port > 0;
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The gaps between two interrupt polls of the wait, in microseconds.
std::vector<double> poll_gaps;
Clock::time_point last_poll;
bool note_poll() {
  const Clock::time_point now = Clock::now();
  poll_gaps.push_back(std::chrono::duration<double, std::micro>(now - last_poll).count());
  last_poll = now;
  return false;
}

double fetch_ours(const std::string &url) {
  StreamRecord s{};
  LenString path[PSTR_MAX_LEN + 2];
  const Clock::time_point start = Clock::now();
  last_poll = start;
  stream_init(&s, c_to_pstr(url.c_str(), path), 0, 0);
  bool ok = stream_open(&s) == IO_OK && stream_size(&s) == DOCUMENT_BYTES;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stream_dispose(&s);
  return ok ? seconds : -1;
}

double fetch_curl(const std::string &url) {
  const Clock::time_point start = Clock::now();
  char *argv[] = {const_cast<char *>("curl"),      const_cast<char *>("-s"),
                  const_cast<char *>("-o"),        const_cast<char *>("/dev/null"),
                  const_cast<char *>(url.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_HttpFetch50MbAgainstCurl(benchmark::State &state) {
  Server server;
  if (!server.start()) {
    state.SkipWithError("no HTTP server");
    return;
  }
  msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr));
  foundation_hooks.poll_interrupt = note_poll;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/big";
  std::vector<double> ours, curl;
  for (auto _ : state) {
    for (int i = 0; i < RUNS; i++) {
      ours.push_back(fetch_ours(url));
      curl.push_back(fetch_curl(url));
    }
  }
  foundation_hooks = foundation_quiet_hooks;
  if (std::count(ours.begin(), ours.end(), -1.0) + std::count(curl.begin(), curl.end(), -1.0) > 0) {
    state.SkipWithError("a fetch failed");
    return;
  }
  state.counters["ours_s"] = median(ours);
  state.counters["curl_s"] = median(curl);
  state.counters["ratio"] = median(ours) / median(curl);
  std::sort(poll_gaps.begin(), poll_gaps.end());
  if (!poll_gaps.empty())
    state.counters["poll_gap_p95_us"] = poll_gaps[poll_gaps.size() * 95 / 100];
}

BENCHMARK(BM_HttpFetch50MbAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

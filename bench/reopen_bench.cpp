// Opening a small native document again and again in one process, as a
// script's loop does: the time of an open after none and after 30,000
// opens and closes made before (untimed). The two are alike when closed
// documents give their place in the document table back.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_open.h"
#include "bench/workload_entry.h"

namespace {

const std::string SMALL = VORLA_SOURCE_DIR "/docfile/tests/data/native/small-document.vpd";

void BM_ReopenSmallDocument(benchmark::State &state) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("the commands file cannot be read");
    return;
  }
  shell_install_foundation_hooks();
  box_ops.message_box = [](const char *, const char *, int) { return 1; };
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(SMALL.c_str(), name);
  for (int64_t i = 0; i < state.range(0); i++) {
    OpenRequest request{.path = name};
    if (!open_document(&request) || current_document == nullptr) {
      state.SkipWithError(("open " + std::to_string(i) + " failed").c_str());
      box_ops = native_box_ops;
      return;
    }
    workload_close_opened(current_document);
  }
  box_ops = native_box_ops;
  bench_time_opens(state, SMALL);
}
BENCHMARK(BM_ReopenSmallDocument)->Arg(0)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Compiling a help source of 2,000 topics with 20,000 cross-references
// (over 2,000 keywords, a tenth of them with a sub-keyword) and 2,000
// command names, written once to a temporary file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/help_bench_source.h"
#include "bench/workload_entry.h"
#include "help/help_compiler.h"

namespace {

void BM_HelpCompile(benchmark::State &state) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("no commands file");
    return;
  }
  const std::string dir = "/tmp/vorla-help-bench-" + std::to_string(getpid());
  const std::string source = dir + ".hsrc", output = dir + ".hlp";
  if (!help_bench_write(source, help_bench_source(0))) {
    state.SkipWithError("no source");
    return;
  }
  for (auto _ : state) {
    if (help_compile(source.c_str(), output.c_str()) != 0) state.SkipWithError("compile failed");
  }
  state.counters["topics/s"] = benchmark::Counter(
      static_cast<double>(kHelpBenchTopics) * state.iterations(), benchmark::Counter::kIsRate);
  std::remove(source.c_str());
  std::remove(output.c_str());
}

BENCHMARK(BM_HelpCompile)->Unit(benchmark::kMillisecond);

}  // namespace

// Compiling a help source of 2,000 topics with 20,000 cross-references
// (over 2,000 keywords, a tenth of them with a sub-keyword) and 2,000
// command names, written once to a temporary file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench/workload_entry.h"
#include "help/help_compiler.h"

namespace {

constexpr int kTopics = 2000;
constexpr int kReferences = 20000;

std::string make_source() {
  std::mt19937 rng(50);
  std::string source = "Beginhelp\n";
  const char *headings[] = {"``HC", "``HS", "``H1", "``H2"};
  for (int t = 0; t < kTopics; t++) {
    source +=
        std::string(headings[t % 4]) + " Topic " + std::to_string(t) + "\n``ST Text of the topic";
    for (int r = 0; r < kReferences / kTopics; r++) {
      const unsigned keyword = rng() % kTopics;
      source += " and BX``Keyword " + std::to_string(keyword);
      if (keyword % 10 == 0) source += ",Sub " + std::to_string(rng() % 3);
      source += ";see " + std::to_string(keyword) + "``EX";
    }
    source += ".\n``RD SET COMMAND TO Command " + std::to_string(kTopics - t) + "\n";
  }
  return source + "Endhelp\n";
}

void BM_HelpCompile(benchmark::State &state) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("no commands file");
    return;
  }
  const std::string dir = "/tmp/vorla-help-bench-" + std::to_string(getpid());
  const std::string source = dir + ".hsrc", output = dir + ".hlp";
  FILE *file = std::fopen(source.c_str(), "w");
  const std::string text = make_source();
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    state.SkipWithError("no source");
    if (file != nullptr) std::fclose(file);
    return;
  }
  std::fclose(file);
  for (auto _ : state) {
    if (help_compile(source.c_str(), output.c_str()) != 0) state.SkipWithError("compile failed");
  }
  state.counters["topics/s"] = benchmark::Counter(static_cast<double>(kTopics) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  std::remove(source.c_str());
  std::remove(output.c_str());
}

BENCHMARK(BM_HelpCompile)->Unit(benchmark::kMillisecond);

}  // namespace

// Start-up of the program as a child process: the version option, which
// answers before any display, and a run under Xvfb through the whole
// start-up into the event loop and out again by the -quit option.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/tests/program_child.h"
#include "testsupport/xvfb_fixture.h"

namespace {

ProgramEnv startup_env(const std::string &display) {
  return {{"HOME", "/tmp"}, {"VORLA3", VORLA_BUILD_DATA_DIR}, {"DISPLAY", display}};
}

void BM_StartupVersion(benchmark::State &state) {
  for (auto _ : state) {
    ProgramChild run = program_run({"-version"}, startup_env(""), "/tmp");
    if (run.status != 0) state.SkipWithError("-version failed");
  }
}
BENCHMARK(BM_StartupVersion)->Unit(benchmark::kMillisecond);

void BM_StartupThroughEventLoop(benchmark::State &state) {
  const char *display = xvfb_display(XVFB_TRUECOLOR);
  if (display == nullptr) {
    state.SkipWithError("no Xvfb");
    return;
  }
  for (auto _ : state) {
    ProgramChild run = program_run({"-quit"}, startup_env(display), "/tmp");
    if (run.status != 0) state.SkipWithError("-quit failed");
  }
}
BENCHMARK(BM_StartupThroughEventLoop)->Unit(benchmark::kMillisecond);

}  // namespace

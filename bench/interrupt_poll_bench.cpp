// The interrupt poll that every script statement runs: a loop of
// 1,000,000 polls on a private Xvfb, with polling on (one pass over the
// X queue each) and off (the switch alone), and with a few ordinary
// events queued that the pass has to step over.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/event_loop.h"
#include "shell/tests/event_fixture.h"
#include "shell/user_interrupt.h"
#include "shell/window_registry.h"

namespace {

constexpr int STATEMENTS = 1000000;

void poll_loop(benchmark::State &state, int16_t polling, int queued) {
  WindowRecord *window = recording_window_open(200, 100);
  if (window == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  discard_queued_events();
  std::vector<XEvent> events;
  for (int i = 0; i < queued; i++) events.push_back(key_event_at(window, KeyPress, 100 + i));
  queue_events(events);
  interrupt_polling = polling;
  interrupt_flag = 0;
  for (auto _ : state) {
    int interrupted = 0;
    for (int i = 0; i < STATEMENTS; i++) interrupted |= poll_user_interrupt();
    benchmark::DoNotOptimize(interrupted);
  }
  state.SetItemsProcessed(state.iterations() * STATEMENTS);
  interrupt_polling = 1;
  recording_window_close(window);
}

void BM_PollMillionPollingOn(benchmark::State &state) { poll_loop(state, 1, 0); }
void BM_PollMillionPollingOff(benchmark::State &state) { poll_loop(state, 0, 0); }
void BM_PollMillionOverQueuedKeys(benchmark::State &state) { poll_loop(state, 1, 8); }

BENCHMARK(BM_PollMillionPollingOn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PollMillionPollingOff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PollMillionOverQueuedKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

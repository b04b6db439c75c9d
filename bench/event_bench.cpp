// The window event handler's cost per event: pointer motion with and
// without a drag, and bursts of queued exposures coalesced into one paint,
// delivered to a recording window on a private Xvfb; and the processor
// time of the event loop's wait for a deadline.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/tests/event_fixture.h"

namespace {

// A recording window for one benchmark, its records cleared as they grow.
struct BenchWindow {
  WindowRecord *window = recording_window_open(400, 300);
  BenchWindow() {
    discard_queued_events();
    pointer_state_reset();
  }
  ~BenchWindow() {
    if (window == nullptr) return;
    pointer_state_reset();
    recording_window_close(window);
  }
  void feed(XEvent event) {
    window_event_handler(nullptr, window, &event, nullptr);
    if (handler_calls.size() > 4096) handler_calls.clear();
  }
};

void motion(benchmark::State &state, bool dragging) {
  BenchWindow bench;
  if (bench.window == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  if (dragging) bench.feed(button_event_at(bench.window, ButtonPress, 1000, 10, 10));
  Time time = 2000;
  for (auto _ : state) {
    ++time;
    bench.feed(motion_event_at(bench.window, time, static_cast<int>(time % 300), 20));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MotionWhileDragging(benchmark::State &state) { motion(state, true); }
void BM_MotionWithoutDrag(benchmark::State &state) { motion(state, false); }

// Each iteration queues `range(0)` - 1 exposures of the window behind the
// one handled: they end in one paint call.
void BM_ExposureBurst(benchmark::State &state) {
  BenchWindow bench;
  if (bench.window == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  const int burst = static_cast<int>(state.range(0));
  std::vector<XEvent> queued;
  for (int i = 1; i < burst; i++)
    queued.push_back(expose_event_at(bench.window, (i * 37) % 380, (i * 23) % 280, 20, 20));
  for (auto _ : state) {
    queue_events(queued);
    bench.feed(expose_event_at(bench.window, 0, 0, 20, 20));
  }
  state.SetItemsProcessed(state.iterations() * burst);
}

// A one-second wait with input queued that the wait leaves: it blocks, so
// its processor time is a small part of its real time.
void BM_WaitWithInputQueued(benchmark::State &state) {
  BenchWindow bench;
  if (bench.window == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  for (auto _ : state) {
    queue_events({motion_event_at(bench.window, 120, 6, 6)});
    event_loop(nullptr, nullptr, time(nullptr) + 1);
    discard_queued_events();
  }
}

}  // namespace

BENCHMARK(BM_WaitWithInputQueued)->Iterations(2);
BENCHMARK(BM_MotionWhileDragging);
BENCHMARK(BM_MotionWithoutDrag);
BENCHMARK(BM_ExposureBurst)->Arg(1)->Arg(16)->Arg(128);

// What the debugger costs a running script: a loop of 1,000,000 rounds of
// one statement, compiled with debugging information, run with the
// debugger unarmed, armed with a breakpoint on a statement never reached,
// and armed with a watch condition that stays false. Reports the time per
// statement reached (seconds, shown with their SI prefix).
#include <benchmark/benchmark.h>

#include <cstring>

#include "formula/cmdfile.h"
#include "formula/value_stack.h"
#include "foundation/pstring.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_use.h"

namespace {

constexpr int kRounds = 1000000;
// Statements reached per round: the loop's test and its body.
constexpr int kStatementsPerRound = 2;

const char kLoop[] =
    "DECLARE I, X\r"
    "I = 0\r"
    "WHILE I < 1000000\r"
    "  I = I + 1\r"
    "END WHILE\r"
    "PROCEDURE Never()\r"
    "  X = 2\r"
    "END PROCEDURE\r";

enum Mode { UNARMED, BREAKPOINT_ELSEWHERE, WATCH };

ScriptObject *compile_loop() {
  LenString buf[PSTR_MAX_LEN + 2];
  if (!load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", buf))) return nullptr;
  return script_load(c_to_pstr("loop", buf), SCRIPT_LOAD_DEBUG | SCRIPT_LOAD_TAKE_USE, kLoop,
                     nullptr, nullptr, SCRIPT_VERSION_CURRENT, 1, nullptr);
}

void BM_DebuggableLoop(benchmark::State &state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  ScriptObject *script = compile_loop();
  if (script == nullptr) {
    state.SkipWithError("no commands file or script");
    return;
  }
  bool ok = true;
  if (mode == BREAKPOINT_ELSEWHERE) {
    // "X = 2" is never reached.
    const auto never = static_cast<uint32_t>(std::strstr(kLoop, "X = 2") - kLoop);
    ok = debugger_add_stop(STOP_BREAKPOINT, never, nullptr, script);
  } else if (mode == WATCH) {
    ok = debugger_add_stop(STOP_WATCH, 0, "1 = 0", nullptr);
  }
  if (!ok) {
    state.SkipWithError("the stop cannot be set");
    script_release(&script);
    return;
  }
  debugger_state = mode == UNARMED ? 0 : DEBUG_ARMED;
  for (auto _ : state) {
    if (!script_call(script, 0, 1, 0)) {
      state.SkipWithError("the loop failed");
      break;
    }
  }
  debugger_state = 0;
  while (debugger_core().stops != nullptr) debugger_remove_stop(debugger_core().stops);
  state.counters["per_statement"] = benchmark::Counter(
      static_cast<double>(kRounds) * kStatementsPerRound * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  script_release(&script);
}

}  // namespace

BENCHMARK(BM_DebuggableLoop)
    ->Arg(UNARMED)
    ->Arg(BREAKPOINT_ELSEWHERE)
    ->Arg(WATCH)
    ->ArgNames({"mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
